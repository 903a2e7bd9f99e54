#!/usr/bin/env bash
# Sets our parametric derivation's speed beside an npm L-system library's, on
# the same two systems in one run, and checks that both derive the same number
# of modules.
#
#   bench/compare_lsystem.sh BENCH_TREE_BINARY
#
# BENCH_TREE_BINARY is the Google Benchmark program with ParametricDerive/
# ternary_tree and ParametricDerive/context_plant (items_per_second: modules
# derived per second; user counter "modules": the final count). The library
# (pinned in bench/lsystem_compare/package-lock.json) is installed with npm ci
# into bench/lsystem_compare/node_modules the first time.
#
# Where the library's string differs from the plain JS reference in derive.mjs
# (it does for context_plant), our count is checked against the reference's.
#
# Exit status: 0 counts agree; 1 a count differs; 2 bad usage, or a tool or
# run failed.
set -euo pipefail

usage='usage: bench/compare_lsystem.sh BENCH_TREE_BINARY'
# Checked before anything else runs, with no other program needed to say so.
if ! command -v node >/dev/null 2>&1; then
    echo "compare_lsystem: node not found on PATH: install Node.js 20 to compare" >&2
    exit 2
fi
case "${1:-}" in
    -h|--help) echo "$usage"; exit 0 ;;
    '') echo "compare_lsystem: missing BENCH_TREE_BINARY" >&2; echo "$usage" >&2; exit 2 ;;
esac
[[ $# -eq 1 ]] || { echo "$usage" >&2; exit 2; }
binary=$1
[[ -f "$binary" && -x "$binary" ]] || { echo "compare_lsystem: $binary is not an executable file" >&2; exit 2; }

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
lib="$here/lsystem_compare"

# npm ci only when the pinned version is not what node_modules holds.
pinned_installed() {
    node -e '
        const fs = require("fs");
        const want = Object.values(require(process.argv[1] + "/package.json").devDependencies)[0];
        const got = process.argv[1] + "/node_modules/lindenmayer/package.json";
        process.exit(fs.existsSync(got) && require(got).version === want ? 0 : 1);' "$lib"
}
if ! pinned_installed; then
    command -v npm >/dev/null 2>&1 || { echo "compare_lsystem: npm not found on PATH: it installs the library" >&2; exit 2; }
    echo "installing the pinned L-system library (npm ci)..." >&2
    (cd "$lib" && npm ci --silent --no-audit --no-fund) || { echo "compare_lsystem: npm ci failed in $lib" >&2; exit 2; }
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

echo "running ours: $binary" >&2
rc=0
"$binary" --benchmark_filter='ParametricDerive/' --benchmark_format=json >"$tmp/ours.json" || rc=$?
if [[ $rc -ne 0 ]]; then
    echo "compare_lsystem: $binary failed (exit status $rc)" >&2
    exit 2
fi
echo "running the library: derive.mjs" >&2
if ! node "$lib/derive.mjs" >"$tmp/library.jsonl"; then
    echo "compare_lsystem: derive.mjs failed" >&2
    exit 2
fi

# Exit status of this node program is the script's: 0, 1 or 2 as above.
status=0
node - "$tmp/ours.json" "$tmp/library.jsonl" <<'EOF' || status=$?
const fs = require('fs');
const fail = (msg) => { console.error(`compare_lsystem: ${msg}`); process.exit(2); };
const [oursFile, libraryFile] = process.argv.slice(2);

let ours;
try { ours = JSON.parse(fs.readFileSync(oursFile, 'utf8')); } catch (e) { fail(`our benchmark did not print JSON: ${e.message}`); }
if (!Array.isArray(ours.benchmarks)) fail('our benchmark JSON has no "benchmarks" list');

// With --benchmark_repetitions the median aggregate stands for the runs;
// otherwise the median of the plain runs is taken (one run without repetitions).
const median = (xs) => { const s = [...xs].sort((a, b) => a - b), m = s.length >> 1; return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2; };
const bySystem = new Map();
for (const b of ours.benchmarks) {
  const m = /^ParametricDerive\/([^/]+)/.exec(b.run_name ?? b.name);
  if (!m || b.error_occurred) continue;
  const runs = bySystem.get(m[1]) ?? { plain: [], median: null };
  if (b.run_type === 'aggregate') { if (b.aggregate_name === 'median') runs.median = b; }
  else runs.plain.push(b);
  bySystem.set(m[1], runs);
}
const oursFor = (system) => {
  const runs = bySystem.get(system);
  if (!runs) return null;
  const pick = runs.median ? [runs.median] : runs.plain;
  if (!pick.length || pick.some((b) => b.items_per_second === undefined || b.modules === undefined)) {
    fail(`ParametricDerive/${system} lacks items_per_second or the "modules" counter`);
  }
  return { modules: median(pick.map((b) => b.modules)), perSecond: median(pick.map((b) => b.items_per_second)) };
};

const library = fs.readFileSync(libraryFile, 'utf8').trim().split('\n').map((l) => JSON.parse(l));
const systems = [...new Set([...library.map((l) => l.system), ...bySystem.keys()])];

const rate = (x) => (x >= 1e6 ? `${(x / 1e6).toFixed(2)} M` : `${(x / 1e3).toFixed(1)} k`);
const rows = [['system', 'modules ours / library', 'equal', 'ours modules/s', 'library modules/s', 'ours÷library']];
const notes = [];
let differ = false;
for (const system of systems) {
  const lib = library.find((l) => l.system === system);
  const o = oursFor(system);
  if (!lib || !o) {
    rows.push([system, o ? `${o.modules} / -` : `- / ${lib.modules}`, 'missing', o ? rate(o.perSecond) : '-', lib ? rate(lib.modules_per_second) : '-', '-']);
    notes.push(`${system}: only ${o ? 'ours' : 'the library'} derives it`);
    differ = true;
    continue;
  }
  // A library string that the reference disproves is no yardstick for ours.
  const faithful = lib.same_as_reference !== false;
  const expected = faithful ? lib.modules : lib.reference_modules;
  const equal = o.modules === expected;
  differ ||= !equal;
  let mark = equal ? 'yes' : 'NO';
  if (!faithful) {
    mark += '*';
    notes.push(`* ${system}: the library derives another string than the plain JS reference in derive.mjs, ` +
      `so ours is checked against the reference's ${lib.reference_modules} modules, ` +
      'and the speeds are for different strings');
  }
  rows.push([system, `${o.modules} / ${lib.modules}`, mark, rate(o.perSecond), rate(lib.modules_per_second),
    (o.perSecond / lib.modules_per_second).toFixed(2)]);
}
const widths = rows[0].map((_, i) => Math.max(...rows.map((r) => [...r[i]].length)));
for (const r of rows) console.log(r.map((c, i) => c.padEnd(widths[i])).join('  ').trimEnd());
for (const n of notes) console.log(n);
process.exit(differ ? 1 : 0);
EOF
exit "$status"
