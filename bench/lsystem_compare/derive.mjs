// Derives two systems from "The Algorithmic Beauty of Plants" with the npm
// library lindenmayer (MIT; a bench-only dependency, never shipped) and prints
// one JSON line per system: final module count and derivation speed.
// bench/compare_lsystem.sh sets these beside our C++ derivation.
//
//   node bench/lsystem_compare/derive.mjs
import { performance } from 'node:perf_hooks';
import LSystem from 'lindenmayer';

const MIN_TIMED_SECONDS = 1.0; // per system: enough runs for a steady median
const WARMUP_SECONDS = 0.25;   // lets V8 optimise the library's hot loops first

function median(xs) {
  const s = [...xs].sort((a, b) => a - b);
  const mid = s.length >> 1;
  return s.length % 2 ? s[mid] : (s[mid - 1] + s[mid]) / 2;
}

// Median seconds of one full derivation; derive() returns the module count.
function timeDerivation(derive) {
  for (const end = performance.now() + WARMUP_SECONDS * 1000; performance.now() < end;) derive();
  const times = [];
  let modules = 0;
  for (let total = 0; total < MIN_TIMED_SECONDS || times.length < 5;) {
    const t0 = performance.now();
    modules = derive();
    const s = (performance.now() - t0) / 1000;
    times.push(s);
    total += s;
  }
  return { modules, seconds: median(times) };
}

function report(system, { modules, seconds }, extra = {}) {
  console.log(JSON.stringify({
    system, modules, seconds_per_derivation: seconds, modules_per_second: modules / seconds, ...extra,
  }));
}

// --- ternary_tree (fig. 2.8a): parametric. The library has no parser for
// parametric rules, so modules are {symbol, params} objects and the rules are
// functions, as its documentation shows.
const d1 = 94.74, d2 = 132.63, a = 18.95, lr = 1.109, vr = 1.732;
const mod = (symbol, ...params) => ({ symbol, params });
const ternaryAxiom = [mod('!', 1), mod('F', 200), mod('/', 45), mod('A')];
const branch = () => [mod('['), mod('&', a), mod('F', 50), mod('A'), mod(']')];
const ternary = new LSystem({
  axiom: ternaryAxiom,
  productions: {
    A: () => [mod('!', vr), mod('F', 50), ...branch(), mod('/', d1), ...branch(), mod('/', d2), ...branch()],
    F: ({ part }) => mod('F', part.params[0] * lr),
    '!': ({ part }) => mod('!', part.params[0] * vr),
  },
});
report('ternary_tree', timeDerivation(() => {
  ternary.setAxiom(ternaryAxiom);
  return ternary.iterate(6).length;
}));

// --- context_plant (fig. 1.31a): context-sensitive, + - F ignored. Here every
// module is one character, so the library works on plain strings.
const PLANT_STEPS = 30;
const PLANT_AXIOM = 'F1F1F1';
const plantRules = {
  '0<0>0': '0', '0<0>1': '1[+F1F1]', '0<1>0': '1', '0<1>1': '1',
  '1<0>0': '0', '1<0>1': '1F1', '1<1>0': '0', '1<1>1': '0',
};
const plant = new LSystem({
  axiom: PLANT_AXIOM,
  ignoredSymbols: '+-F',
  productions: { ...plantRules, '+': '-', '-': '+' },
});

// Plain JS reference, independent of the library, to check its final string.
// Left context: toward the root, over whole branches and out of our own
// branch to its parent. Right context: along the axis over whole branches;
// the end of our branch (or of the string) means there is none, and a module
// without both contexts is copied.
const IGNORED = new Set('+-F');
function leftContext(s, i) {
  for (let j = i - 1, depth = 0; j >= 0; j--) {
    const c = s[j];
    if (c === ']') depth++;
    else if (c === '[') depth = Math.max(0, depth - 1);
    else if (depth === 0 && !IGNORED.has(c)) return c;
  }
  return null;
}
function rightContext(s, i) {
  for (let j = i + 1, depth = 0; j < s.length; j++) {
    const c = s[j];
    if (c === '[') depth++;
    else if (c === ']') { if (depth-- === 0) return null; }
    else if (depth === 0 && !IGNORED.has(c)) return c;
  }
  return null;
}
function referenceStep(s) {
  let out = '';
  for (let i = 0; i < s.length; i++) {
    const c = s[i];
    const l = (c === '0' || c === '1') && leftContext(s, i);
    const r = l && rightContext(s, i);
    out += c === '+' ? '-' : c === '-' ? '+' : (r && plantRules[`${l}<${c}>${r}`]) || c;
  }
  return out;
}

// Step by step side by side, to name the first step where the two part.
plant.setAxiom(PLANT_AXIOM);
let ref = PLANT_AXIOM, firstDifference = 0;
for (let step = 1; step <= PLANT_STEPS; step++) {
  ref = referenceStep(ref);
  if (plant.iterate(1) !== ref && !firstDifference) firstDifference = step;
}
if (firstDifference) {
  console.error(`context_plant: the library's string differs from the plain JS reference from step ${firstDifference} on ` +
    `(${plant.getString().length} against ${ref.length} modules after ${PLANT_STEPS})`);
}
report('context_plant', timeDerivation(() => {
  plant.setAxiom(PLANT_AXIOM);
  return plant.iterate(PLANT_STEPS).length;
}), { reference_modules: ref.length, same_as_reference: !firstDifference });
