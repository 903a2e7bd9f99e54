#!/usr/bin/env bash
# The tree tool's .glb files, merged and instanced, through the glTF validator:
# no error and no warning. Where the validator cannot be had (no Node.js or npm,
# no registry), it fails and says why: scripts/install-deps.sh --tests installs
# what it needs.
# Usage: gltf_validator_test.sh ORVENNA_TREE SOURCE_DIR
set -uo pipefail
tool=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Both leaf textures, one in each form.
"$tool" export "$source_dir/examples/bush.txt" "$work/bush.glb" --data "$source_dir/data" >/dev/null &&
  "$tool" export "$source_dir/examples/bush.txt" "$work/bush_instanced.glb" --instanced --season green \
    --data "$source_dir/data" >/dev/null || { echo "FAIL: export"; exit 1; }
bash "$source_dir/scripts/gltf_validator.sh" "$work/bush.glb" "$work/bush_instanced.glb"
status=$?
[ "$status" -eq 2 ] && echo "FAIL: the glTF validator cannot be had here (the reason is above)"
[ "$status" -eq 0 ] && echo "glTF validator test passed"
exit "$status"
