#!/usr/bin/env bash
# Checks glTF files with the glTF validator (tools/gltf_validator/validate.cjs),
# printing its report of each. The validator, pinned by
# tools/gltf_validator/package-lock.json, is installed from the npm registry
# into the test command's cache (scripts/cache.sh): once, and again when the
# lock file or Node.js changes.
# Usage: scripts/gltf_validator.sh FILE...
# Exit status: 0 no error and no warning; 1 an error or a warning in a file;
# 2 no file given, a file that cannot be read, or the validator cannot be had
# (no Node.js or npm, or the registry cannot be reached).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if [ $# -eq 0 ]; then
  echo "usage: scripts/gltf_validator.sh FILE..." >&2
  exit 2
fi
for tool in node npm; do
  if ! command -v "$tool" >/dev/null; then
    echo "gltf_validator.sh: $tool not found (Debian: nodejs, npm; scripts/install-deps.sh --tests installs them)" >&2
    exit 2
  fi
done

package=$root/tools/gltf_validator
source "$root/scripts/cache.sh"
if ! cache_open gltf-validator "$(cache_key "$package/package.json" "$package/package-lock.json" "$(node --version)")"; then
  cp "$package/package.json" "$package/package-lock.json" "$CACHE_ENTRY/"
  if ! (cd "$CACHE_ENTRY" && npm ci --no-audit --no-fund --loglevel=error >/dev/null); then
    echo "gltf_validator.sh: npm ci failed in $CACHE_ENTRY (is the npm registry reachable?)" >&2
    cache_close
    exit 2
  fi
  cache_seal
else
  cache_close
fi

NODE_PATH="$CACHE_ENTRY/node_modules" node "$package/validate.cjs" "$@"
