#!/usr/bin/env bash
# Judges a change to the frame's cost as a ratio: this checkout's bench_frame
# and another commit's run in turn, moment by moment, on the same machine in
# one run, and the medians are compared pass by pass.
#
#   bench/frame_compare.sh [REF] [--rounds R] [--frames N] [--moments "10 22 45 57"]
#                          [--captures DIR]
#
# REF defaults to 49563de, the demo before its frame cost was worked on. A
# commit older than bench_frame gets it, with nothing else, from
# bench/baseline-<REF>.patch. Builds go to build-compare/. Needs a display (a
# virtual one is started if there is none) and the build tools of the README.
# --captures writes each build's last measured frame per moment as PNG.
# --help tells more.
set -euo pipefail

usage='usage: bench/frame_compare.sh [REF] [--rounds R] [--frames N] [--moments "T..."] [--captures DIR]'
help() {
  cat <<EOF
$usage

Measures this checkout's bench_frame against REF's, in turn on this machine,
and prints per moment and pass the median wall time and fragment count of
each and their ratio (after / before), then the start-up's medians. Builds go
to build/ (this checkout, with the benchmarks) and build-compare/REF/; a REF
older than bench_frame gets it from bench/baseline-REF.patch. Needs a display
(a virtual one is started when there is none) and the build tools.

Options:
  REF              the commit to compare with (default 49563de, the demo
                   before its frame cost was worked on)
  --rounds R       runs of each build per moment, alternating which goes first
                   (default 3)
  --frames N       frames measured per run (default 4)
  --moments "T..." the moments, in seconds of the timeline (default "10 22 45 57")
  --captures DIR   also write each build's last measured frame per moment as
                   DIR/before-tT.png and DIR/after-tT.png, DIR taken from the
                   current folder (default: none)
  -h, --help       this help

Examples:
  bench/frame_compare.sh
  bench/frame_compare.sh HEAD~1 --rounds 5 --moments "45 57"
  bench/frame_compare.sh --captures out/frames

Exit status: 0 compared; 1 a build or a run failed; 2 bad usage or no such REF.
EOF
}

root=$(cd "$(dirname "$0")/.." && pwd)
ref=49563de
rounds=3
frames=4
moments="10 22 45 57"
captures=""
bad_usage() { echo "frame_compare: $1" >&2; echo "$usage" >&2; exit 2; }
while [[ $# -gt 0 ]]; do
    case "$1" in
        -h|--help) help; exit 0 ;;
        --rounds|--frames|--moments|--captures)
            [[ $# -ge 2 ]] || bad_usage "missing value after $1"
            case "$1" in
                --rounds) rounds=$2 ;;
                --frames) frames=$2 ;;
                --moments) moments=$2 ;;
                --captures) captures=$2 ;;
            esac
            shift 2 ;;
        -*) bad_usage "unknown option $1" ;;
        *) ref=$1; shift ;;
    esac
done

short=$(git -C "$root" rev-parse --short=7 "$ref^{commit}" 2>/dev/null) || bad_usage "no commit $ref"
# The runs happen in each build's data folder: a relative path is made absolute.
[[ -z "$captures" || "$captures" == /* ]] || captures="$PWD/$captures"
work="$root/build-compare/$short"

echo "== this checkout"
cmake --preset linux-release -S "$root" -DORVENNA_BENCHMARKS=ON >/dev/null
cmake --build "$root/build" --target bench_frame -j "$(nproc)" >/dev/null

echo "== $short"
if [[ ! -x "$work/build/bench/bench_frame" ]]; then
    rm -rf "$work"
    mkdir -p "$work/src"
    git -C "$root" archive "$short" | tar -x -C "$work/src"
    if [[ ! -f "$work/src/bench/frame_benchmark.cpp" ]]; then
        patch_file="$root/bench/baseline-$short.patch"
        if [[ ! -f "$patch_file" ]]; then
            echo "frame_compare: $short has no bench_frame and there is no $patch_file" >&2
            exit 1
        fi
        (cd "$work/src" && patch -s -p1 <"$patch_file")
    fi
    cmake -S "$work/src" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DORVENNA_BENCHMARKS=ON >/dev/null
    cmake --build "$work/build" --target bench_frame -j "$(nproc)" >/dev/null
fi

if [[ -z "${DISPLAY:-}" ]]; then
    # shellcheck source=../scripts/xvfb.sh
    source "$root/scripts/xvfb.sh"
    start_xvfb
fi
export MESA_GL_VERSION_OVERRIDE=4.6 MESA_GLSL_VERSION_OVERRIDE=460

runs="$work/runs"
rm -rf "$runs"
mkdir -p "$runs"
[[ -n "$captures" ]] && mkdir -p "$captures"

# One run: bench_frame of a build, in that build's data folder.
run() {  # name data_dir binary moment round
    local out=()
    [[ -n "$captures" && $5 == 1 ]] && out=(--out "$captures/$1-t$4.png")
    (cd "$2" && "$3" --t "$4" --frames "$frames" "${out[@]}") >"$runs/$1-$4-$5.txt" 2>&1 ||
        { echo "frame_compare: $1 failed at t=$4:" >&2; tail -20 "$runs/$1-$4-$5.txt" >&2; exit 1; }
}

for m in $moments; do
    for ((r = 1; r <= rounds; r++)); do
        # Alternate which build goes first, so drift on a shared machine falls on both.
        if ((r % 2)); then
            run before "$work/src/data" "$work/build/bench/bench_frame" "$m" "$r"
            run after "$root/data" "$root/build/bench/bench_frame" "$m" "$r"
        else
            run after "$root/data" "$root/build/bench/bench_frame" "$m" "$r"
            run before "$work/src/data" "$work/build/bench/bench_frame" "$m" "$r"
        fi
    done
done

# Medians per moment and pass of wall ms and fragments, before and after.
echo
echo "before: $short   after: this checkout ($(git -C "$root" rev-parse --short=7 HEAD)$(git -C "$root" diff --quiet || echo ", modified"))"
echo "$rounds rounds of $frames frames per moment, 1280x720 unless bench_frame says otherwise; medians"
awk -v moments="$moments" '
    FNR == 1 {
        n = split(FILENAME, parts, "/"); split(parts[n], key, "-")
        build = key[1]; moment = key[2]; inTable = 0
    }
    /^pass / { inTable = 1; next }
    /^heap allocations/ { allocations[build, moment] = $3; inTable = 0; next }
    /^start-up ms:/ {
        # window and context, scene, first frame, from process start
        line = $0; gsub(/[^0-9.]+/, " ", line); split(line, v, " ")
        count = ++starts[build]
        for (i = 1; i <= 4; i++) startMs[build, i, count] = v[i]
        next
    }
    inTable && NF >= 3 {
        name = $1; for (i = 2; i <= NF - 3; i++) name = name " " $i
        wall = $(NF - 2); fragments = $NF
        if (!((moment, name) in seen)) { seen[moment, name] = 1; order[moment] = order[moment] "|" name }
        count = ++samples[build, moment, name]
        walls[build, moment, name, count] = wall
        frags[build, moment, name, count] = fragments
    }
    # The median of v[1..n], -1 when there is none; sorts v in place.
    function medianOf(v, n,    i, j, t) {
        if (n == 0) return -1
        for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] + 0 < v[i] + 0) { t = v[i]; v[i] = v[j]; v[j] = t }
        return (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    function median(kind, build, moment, name,    n, i, v) {
        n = samples[build, moment, name]
        for (i = 1; i <= n; i++) v[i] = (kind == "wall") ? walls[build, moment, name, i] : frags[build, moment, name, i]
        return medianOf(v, n)
    }
    function startMedian(build, part,    n, i, v) {
        n = starts[build]
        for (i = 1; i <= n; i++) v[i] = startMs[build, part, i]
        return medianOf(v, n)
    }
    function ratio(a, b) { return (a > 0 && b >= 0) ? sprintf("%.2f", b / a) : "-" }
    function show(v, format) { return v < 0 ? "-" : sprintf(format, v) }
    END {
        printf "%-6s %-17s %10s %10s %6s %14s %14s %6s\n", "t", "pass", "ms before", "ms after", "ratio", "frags before", "frags after", "ratio"
        split(moments, ms, " ")
        for (k = 1; k in ms; k++) {
            m = ms[k]; np = split(substr(order[m], 2), names, "|")
            for (p = 1; p <= np; p++) {
                name = names[p]
                wb = median("wall", "before", m, name); wa = median("wall", "after", m, name)
                fb = median("frags", "before", m, name); fa = median("frags", "after", m, name)
                printf "%-6s %-17s %10s %10s %6s %14s %14s %6s\n", m, name, show(wb, "%.1f"), show(wa, "%.1f"), ratio(wb, wa),
                       show(fb, "%.0f"), show(fa, "%.0f"), ratio(fb, fa)
            }
            printf "%-6s %-17s %10s %10s\n", m, "heap allocations", allocations["before", m], allocations["after", m]
        }
        printf "\nstart-up to the first frame at t = 0, medians of every run\n"
        split("window and context|scene|first frame|from process start", parts, "|")
        for (i = 1; i <= 4; i++) {
            sb = startMedian("before", i); sa = startMedian("after", i)
            printf "%-24s %10s %10s %6s\n", parts[i], show(sb, "%.0f"), show(sa, "%.0f"), ratio(sb, sa)
        }
    }' "$runs"/*.txt
