#!/usr/bin/env bash
# Fails when a source file includes a header of a module above its own. The
# modules, lowest first: platform, config, render, then camera, trees, effects
# and sound side by side (none includes another), then app. See docs/architecture.md.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root/src"

rank() {
  case "$1" in
    platform) echo 1 ;;
    config) echo 2 ;;
    render) echo 3 ;;
    camera | trees | effects | sound) echo 4 ;;
    app) echo 5 ;;
    *) echo 0 ;;
  esac
}

status=0
while IFS= read -r line; do
  file=${line%%:*}
  rest=${line#*:}
  lineno=${rest%%:*}
  included=$(sed -E 's/^[^"]*"([^/"]+)\/.*$/\1/' <<<"${rest#*:}")
  from=${file%%/*}
  [ "$included" = "$from" ] && continue
  from_rank=$(rank "$from")
  to_rank=$(rank "$included")
  if [ "$to_rank" -eq 0 ] || [ "$to_rank" -ge "$from_rank" ]; then
    echo "src/$file:$lineno: $from includes \"$included/...\", which is not below it" >&2
    status=1
  fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[^"/]+/' --include='*.h' --include='*.cpp' .  | sed 's#^\./##')

[ "$status" -eq 0 ] && echo "Includes run one way: app -> camera, trees, effects, sound -> render -> config -> platform"
exit "$status"
