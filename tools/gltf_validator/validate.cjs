// Validates glTF files with the glTF validator and prints every message.
// Usage: NODE_PATH=MODULES node validate.cjs FILE...
// Exit status: 0 no error and no warning in any file; 1 otherwise; 2 a file
// that cannot be read.
'use strict';
const fs = require('fs');
const path = require('path');
const validator = require('gltf-validator');

const severities = ['error', 'warning', 'info', 'hint'];

async function main(files) {
  let faults = 0;
  for (const file of files) {
    let bytes;
    try {
      bytes = new Uint8Array(fs.readFileSync(file));
    } catch (e) {
      console.error(`validate.cjs: cannot read ${file}: ${e.message}`);
      return 2;
    }
    const report = await validator.validateBytes(bytes, {
      uri: path.basename(file),
      maxIssues: 100,
      // Everything is inside the file; a reference outside it is a fault.
      externalResourceFunction: (uri) => Promise.reject(new Error(`refers to ${uri} outside the file`)),
    });
    const { numErrors, numWarnings, numInfos, numHints, messages } = report.issues;
    console.log(`${file}: ${numErrors} errors, ${numWarnings} warnings, ${numInfos} infos, ${numHints} hints ` +
                `(glTF validator ${report.validatorVersion})`);
    for (const m of messages) {
      console.log(`  ${severities[m.severity]} ${m.code} ${m.pointer || ''}: ${m.message}`);
    }
    if (numErrors > 0 || numWarnings > 0) faults += 1;
  }
  return faults > 0 ? 1 : 0;
}

main(process.argv.slice(2)).then((status) => { process.exitCode = status; }, (e) => {
  console.error(`validate.cjs: ${e.stack || e}`);
  process.exitCode = 2;
});
