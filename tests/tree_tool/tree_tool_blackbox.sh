#!/usr/bin/env bash
# orvenna_tree as a user runs it: check (text, JSON, exit statuses, the fuzz
# corpus), export (files beside the OBJ), preview (a picture of the tree) and
# view's refusals.
# Usage: tree_tool_blackbox.sh ORVENNA_TREE SOURCE_DIR   (preview needs DISPLAY)
set -uo pipefail
tool=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

out=$("$tool" check "$source_dir/data/treeconfig.txt"); status=$?
[ "$status" -eq 0 ] || fail "default tree: exit $status"
grep -q "Segments: 13,385  Leaves: 86,016" <<<"$out" || fail "default tree counts: $out"
grep -q '"segments": 13385' <<<"$("$tool" check "$source_dir/data/treeconfig.txt" --json)" || fail "JSON counts"
"$tool" check "$work/missing.txt" >/dev/null; [ $? -eq 2 ] || fail "missing file is not status 2"
"$tool" check >/dev/null 2>&1; [ $? -eq 2 ] || fail "no file is not status 2"

# The live view says what it is without a display, and refuses a file it cannot read before opening a window.
out=$("$tool" view --help) || fail "view --help: exit $?"
grep -q "usage: orvenna_tree view FILE" <<<"$out" || fail "view --help: $out"
err=$("$tool" view "$work/missing.txt" 2>&1 >/dev/null); status=$?
[ "$status" -eq 2 ] || fail "view of a missing file: exit $status"
grep -q "cannot read the tree file $work/missing.txt" <<<"$err" || fail "view of a missing file: $err"
# Empty paths, which have no absolute form, are refused with a message, not a crash.
err=$(cd "$work" && "$tool" view '' 2>&1 >/dev/null); status=$?
{ [ "$status" -eq 2 ] && grep -q "cannot read the tree file" <<<"$err"; } || fail "view '': exit $status: $err"
err=$(cd "$work" && "$tool" preview "$source_dir/examples/bush.txt" '' 2>&1 >/dev/null); status=$?
{ [ "$status" -eq 2 ] && grep -q "cannot write the picture" <<<"$err"; } || fail "preview to '': exit $status: $err"
err=$(cd "$work" && "$tool" check "$source_dir/examples/bush.txt" --data '' 2>&1 >/dev/null); status=$?
{ [ "$status" -le 1 ] && grep -q "models are not in the folder" <<<"$err"; } || fail "check --data '': exit $status: $err"
# --seed: the same seed the same plant, another seed another one; a bad seed is
# a usage error.
plant="$source_dir/examples/stochastic_plant.txt"
seed_counts() { "$tool" check "$plant" --seed "$1" | grep '^Segments:'; }
[ "$(seed_counts 7)" = "$(seed_counts 7)" ] || fail "--seed 7 twice gives two plants"
[ "$(seed_counts 1)" = "$("$tool" check "$plant" | grep '^Segments:')" ] || fail "--seed 1 is not the file's seed"
[ "$(seed_counts 2)" != "$(seed_counts 3)" ] || fail "--seed 2 and 3 give the same plant"
grep -q '"seed": 3' <<<"$("$tool" check "$plant" --json --seed 3)" || fail "JSON seed"
for bad in -1 x 18446744073709551616 ""; do
  "$tool" check "$plant" --seed "$bad" >/dev/null 2>"$work/err"; status=$?
  [ "$status" -eq 2 ] && grep -q usage "$work/err" || fail "--seed '$bad': exit $status"
done

# Every corpus input gives a report (status 0 or 1), within time and memory.
# AddressSanitizer reserves terabytes of address space for its shadow memory, so
# a sanitizer build runs without the memory limit (its own checks stand in); it
# also runs the heaviest input (a string at the 256 MiB bound: 5 s in Release)
# five times slower, and slower still on a busy machine, so it gets more time.
memory_limit=4000000
time_limit=60
if grep -aq __asan_init "$tool"; then   # GCC and clang builds alike
  memory_limit=unlimited
  time_limit=300
fi
for input in "$source_dir"/fuzz/corpus/treeconfig/*; do
  (ulimit -v "$memory_limit"; timeout "$time_limit" "$tool" check "$input" --json >"$work/corpus.json"); status=$?
  [ "$status" -le 1 ] || fail "corpus $(basename "$input"): exit $status"
done

"$tool" export "$source_dir/examples/bush.txt" "$work/out/bush.obj" >/dev/null 2>&1
[ $? -eq 2 ] || fail "export into a missing folder should fail"
mkdir -p "$work/out"
out=$("$tool" export "$source_dir/examples/bush.txt" "$work/out/bush.obj") || fail "export: $out"
for f in bush.obj bush.mtl bark_small.jpg blossom.png; do [ -s "$work/out/$f" ] || fail "export wrote no $f"; done
grep -q '\[' <<<"$out" && fail "progress bar written to a pipe"
cmp -s "$work/out/bark_small.jpg" "$source_dir/data/textures/bark_small.jpg" || fail "bark texture not copied"
out2=$("$tool" export "$plant" "$work/out/plant2.obj" --seed 2) || fail "export --seed: $out2"
out3=$("$tool" export "$plant" "$work/out/plant3.obj" --seed 3) || fail "export --seed: $out3"
[ "$(grep -o '[0-9]* segments' <<<"$out2")" != "$(grep -o '[0-9]* segments' <<<"$out3")" ] ||
  fail "export --seed 2 and 3 give the same plant"

# Binary glTF, both forms: a whole GLB whose counts are the tree's; failures
# say why, exit 2 and leave nothing behind.
counts=$("$tool" check "$source_dir/examples/bush.txt" --json)
segments=$(sed -n 's/.*"segments": \([0-9]*\).*/\1/p' <<<"$counts")
leaves=$(sed -n 's/.*"leaves": \([0-9]*\).*/\1/p' <<<"$counts")
"$tool" export "$source_dir/examples/bush.txt" "$work/out/bush.glb" >/dev/null || fail "glb export"
"$tool" export "$source_dir/examples/bush.txt" "$work/out/bush_instanced.glb" --instanced >/dev/null ||
  fail "instanced glb export"
python3 - "$work/out/bush.glb" "$work/out/bush_instanced.glb" "$segments" "$leaves" <<'PY' || fail "glb contents"
import json, struct, sys
segments, leaves = int(sys.argv[3]), int(sys.argv[4])
vertices = {}
for path, instanced in ((sys.argv[1], False), (sys.argv[2], True)):
    data = open(path, 'rb').read()
    magic, version, length = struct.unpack('<4sII', data[:12])
    assert (magic, version, length) == (b'glTF', 2, len(data)), (path, magic, version, length)
    json_length, kind = struct.unpack('<I4s', data[12:20])
    assert kind == b'JSON' and json_length % 4 == 0, (path, kind, json_length)
    doc = json.loads(data[20:20 + json_length])
    bin_length, kind = struct.unpack('<I4s', data[20 + json_length:28 + json_length])
    assert kind == b'BIN\0' and bin_length % 4 == 0 and 28 + json_length + bin_length == len(data), path
    assert doc['buffers'][0]['byteLength'] <= bin_length, path
    assert ('EXT_mesh_gpu_instancing' in doc.get('extensionsRequired', [])) == instanced, path
    nodes = {n['name']: n for n in doc['nodes']}
    for name, count in (('branches', segments), ('leaves', leaves)):
        primitive = doc['meshes'][nodes[name]['mesh']]['primitives'][0]
        positions = doc['accessors'][primitive['attributes']['POSITION']]['count']
        if instanced:
            attributes = nodes[name]['extensions']['EXT_mesh_gpu_instancing']['attributes']
            for attribute in ('TRANSLATION', 'ROTATION', 'SCALE'):
                assert doc['accessors'][attributes[attribute]]['count'] == count, (name, attribute)
            # The model once; merged, once per instance.
            assert vertices[name] == positions * count, (name, vertices[name], positions, count)
        else:
            assert 'extensions' not in nodes[name], name
            vertices[name] = positions
PY
[ -e "$work/out/bush.glb.part" ] && fail "a finished glb export left its temporary file"

"$tool" export "$source_dir/examples/bush.txt" "$work/missing/bush.glb" 2>"$work/err" >/dev/null; status=$?
[ "$status" -eq 2 ] || fail "glb export into a missing folder: exit $status"
grep -q "cannot write $work/missing/bush.glb" "$work/err" || fail "glb missing folder message: $(cat "$work/err")"
for args in "out.gltf" "out.obj --instanced" "out.glb --instanced --json"; do
  read -r -a argv <<<"$args"
  "$tool" export "$source_dir/examples/bush.txt" "${argv[@]}" >/dev/null 2>&1; status=$?
  [ "$status" -eq 2 ] || fail "export $args: exit $status"
done
# An option the command does not use is refused, not ignored.
bush="$source_dir/examples/bush.txt"
while read -r expected args; do
  read -r -a argv <<<"$args"
  "$tool" "${argv[@]}" >/dev/null 2>"$work/err"; status=$?
  { [ "$status" -eq 2 ] && grep -q "does not take $expected" "$work/err"; } ||
    fail "$args: exit $status: $(head -1 "$work/err")"
done <<EOF
--size export $bush $work/out/sized.obj --size 100x100
--size check $bush --size 800x800
--season view $bush --season green
--json preview $bush $work/out/tree.png --json
--instanced check $bush --instanced
EOF
# Ctrl-C during an export: exit 130, nothing left, neither the output nor its temporary.
cp "$source_dir/data/treeconfig.txt" "$work/big.txt"
sed -i 's/^iterations=9$/iterations=10/' "$work/big.txt"
mkdir -p "$work/stopped"
for out in "My Tree.obj" tree.glb; do
  "$tool" export "$work/big.txt" "$work/stopped/$out" >/dev/null 2>"$work/err" & pid=$!
  for _ in $(seq 300); do [ -e "$work/stopped/$out.part" ] && break; sleep 0.05; done
  kill -INT "$pid"; wait "$pid"; status=$?
  [ "$status" -eq 130 ] || fail "export $out stopped by Ctrl-C: exit $status: $(cat "$work/err")"
  [ -z "$(ls -A "$work/stopped")" ] || fail "export $out stopped by Ctrl-C left $(ls "$work/stopped")"
done
# A name with a blank: its material library's name has none, for every reader.
"$tool" export "$bush" "$work/out/My Tree.obj" >/dev/null || fail "export to a name with a blank"
{ grep -qx "mtllib My_Tree.mtl" "$work/out/My Tree.obj" && [ -s "$work/out/My_Tree.mtl" ]; } ||
  fail "My Tree.obj's material library: $(grep mtllib "$work/out/My Tree.obj")"
# A texture that is neither PNG nor JPEG.
mkdir -p "$work/bad_data/models" "$work/bad_data/textures"
cp "$source_dir"/data/models/*.obj "$work/bad_data/models/"
cp "$source_dir/data/textures/bark_small.jpg" "$work/bad_data/textures/"
echo "not a picture" >"$work/bad_data/textures/blossom.png"
"$tool" export "$source_dir/examples/bush.txt" "$work/out/bad.glb" --data "$work/bad_data" 2>"$work/err" >/dev/null
status=$?
[ "$status" -eq 2 ] || fail "glb with a bad texture: exit $status"
grep -q "blossom.png is neither PNG nor JPEG" "$work/err" || fail "bad texture message: $(cat "$work/err")"
# A full disk, as a file size limit gives it (the signal ignored, the write fails).
(trap '' XFSZ; ulimit -f 1024; "$tool" export "$source_dir/data/treeconfig.txt" "$work/out/full.glb" \
  >/dev/null 2>"$work/err"); status=$?
[ "$status" -eq 2 ] || fail "glb on a full disk: exit $status"
grep -q "cannot write $work/out/full.glb: writing failed" "$work/err" || fail "full disk message: $(cat "$work/err")"
ls "$work/out" | grep -q -e '^bad' -e '^full' && fail "a failed glb export left files: $(ls "$work/out")"
# The same for the OBJ export: no model and no material half written.
(trap '' XFSZ; ulimit -f 1024; "$tool" export "$source_dir/data/treeconfig.txt" "$work/out/full.obj" \
  >/dev/null 2>"$work/err"); status=$?
[ "$status" -eq 2 ] || fail "obj on a full disk: exit $status"
grep -q "writing $work/out/full.obj failed" "$work/err" || fail "full disk message: $(cat "$work/err")"
ls "$work/out" | grep -q '^full' && fail "a failed obj export left files: $(ls "$work/out")"
ls "$work/out" | grep -q '\.part$' && fail "an export left a temporary file: $(ls "$work/out")"

if [ -n "${DISPLAY:-}" ]; then
  # A sanitizer build's preview keeps the GL driver loaded at exit (see the shim).
  (cd "$work" && LD_PRELOAD="${ORVENNA_TOOL_PRELOAD:-${LD_PRELOAD:-}}" "$tool" preview "$source_dir/data/treeconfig.txt" tree.png --size 320x240 --season green \
      --data "$source_dir/data" >/dev/null) || fail "preview failed"
  # The corners show the background, the middle column the trunk or crown.
  python3 - "$work/tree.png" <<'PY' || fail "preview picture"
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
w, h, depth, kind = struct.unpack('>IIBB', data[16:26])
assert (w, h, depth, kind) == (320, 240, 8, 6), (w, h, depth, kind)
chunks, pos = b'', 8
while pos < len(data):
    n, tag = struct.unpack('>I4s', data[pos:pos + 8])
    if tag == b'IDAT': chunks += data[pos + 8:pos + 8 + n]
    pos += 12 + n
raw, rows, prev = zlib.decompress(chunks), [], bytearray(w * 4)
for y in range(h):
    f, line = raw[y * (w * 4 + 1)], bytearray(raw[y * (w * 4 + 1) + 1:(y + 1) * (w * 4 + 1)])
    for i in range(len(line)):
        a = line[i - 4] if i >= 4 else 0; b = prev[i]; c = prev[i - 4] if i >= 4 else 0
        p = a + b - c; pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
        pred = [0, a, b, (a + b) // 2, a if pa <= pb and pa <= pc else (b if pb <= pc else c)][f]
        line[i] = (line[i] + pred) & 255
    rows.append(line); prev = line
px = lambda x, y: tuple(rows[y][x * 4:x * 4 + 3])
corner = px(2, 2)
assert all(px(x, y) == corner for x, y in [(w - 3, 2), (2, h - 3), (w - 3, h - 3)]), 'corners differ'
tree = sum(1 for y in range(h) for x in range(w) if px(x, y) != corner)
assert 0.05 * w * h < tree < 0.8 * w * h, f'{tree} tree pixels of {w * h}'
greenish = sum(1 for y in range(h) for x in range(w) if rows[y][x * 4 + 1] > rows[y][x * 4] + 20 and rows[y][x * 4 + 1] > rows[y][x * 4 + 2] + 20)
assert greenish > 0.02 * w * h, f'{greenish} green pixels'
PY
fi

[ "$failures" -eq 0 ] && echo "orvenna_tree black-box test passed"
exit "$failures"
