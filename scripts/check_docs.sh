#!/usr/bin/env bash
# Runs the shell command blocks of README.md and docs/*.md, so that the pages
# cannot drift from the code without a test failing.
#
# Conventions for the pages:
# - A fenced block whose info string is `sh` (```sh) is a command block and is
#   run. Any other block (bat, text, json, bash, no info string...) is not.
# - HTML comments on the line(s) directly before the fence, one per line, change
#   how the block runs. Each must say why, after ` -- ` or an em dash:
#     <!-- check: skip -- REASON -->
#         not run; printed as "skipped FILE:LINE: REASON".
#     <!-- check: replace 'OLD' 'NEW' -- REASON -->
#         every occurrence of the literal text OLD becomes NEW before the block
#         runs (double quotes work too, for text holding a single quote). May be
#         repeated, applied in order. An OLD not found in the block is an error,
#         so a marker cannot outlive the command it shrinks.
#     <!-- check: env NAME=VALUE -- REASON -->
#         NAME=VALUE (no spaces in VALUE) in the block's environment.
#   A marker that is not directly before an sh block, or that is not understood,
#   is an error too.
# - Each block runs as `bash -e -o pipefail` (as with `set -e`, a failure left
#   of `&&` stops the block only on its last line), with no standard input, from
#   the root of a workspace: a copy of the repository's tracked files, with
#   build/ (and any build-* folder a block names) linked to the clone's own, so
#   nothing is rebuilt; a cmake configure run there (-S . or --preset) is given
#   the clone's sources, from which the linked folders were configured (so a
#   preset's folder is the clone's one, even with --build DIR). The
#   blocks of one page share one workspace, in order, as a later block may use
#   what an earlier one made; each starts at its root. A new copy is made for
#   each page (a fraction of a second).
# - The caller provides DISPLAY (scripts/test.sh starts Xvfb); the blocks get
#   MESA_GL_VERSION_OVERRIDE=4.6 MESA_GLSL_VERSION_OVERRIDE=460.
# - Each word of a block that starts with scripts/, data/, examples/, docs/,
#   bench/, tools/, build/tools/ or another tracked top-level folder (or ../ and
#   one of those, from data/ or from the folder of the block's `cd DIR`) must
#   exist before the block runs, or once it has run (an output). Skipped blocks
#   are checked too.
#
# Exit status: 0 when every block passes, 1 on a failing block or marker, 2 on
# a usage error.
set -uo pipefail

usage() {
  cat <<'EOF'
Usage: scripts/check_docs.sh [--build DIR] [--root DIR] [--timeout SECONDS] [--list] [FILE...]
Runs every ```sh block of the given Markdown files (default: README.md docs/*.md)
in a copy of the repository, and fails on a block that fails.
  --build DIR        the build folder the blocks' build/ points to (default: build,
                     relative to the root)
  --root DIR         the repository whose pages and files are used (default: this
                     script's repository, or $ORVENNA_DOCS_ROOT)
  --timeout SECONDS  time limit of each block (default: 300)
  --list             print each block and how it would run; run nothing
  --help             this text
Markers in the pages: see the header of scripts/check_docs.sh.
EOF
}

root=${ORVENNA_DOCS_ROOT:-$(cd "$(dirname "$0")/.." && pwd)}
build=build
limit=300
list=0
files=()
while [ $# -gt 0 ]; do
  case "$1" in
    --help | -h) usage; exit 0 ;;
    --list) list=1 ;;
    --build | --root | --timeout)
      [ $# -ge 2 ] || { echo "check_docs.sh: $1 needs a value" >&2; exit 2; }
      case "$1" in
        --build) build=$2 ;;
        --root) root=$2 ;;
        --timeout) limit=$2 ;;
      esac
      shift ;;
    -*) echo "check_docs.sh: unknown option $1" >&2; usage >&2; exit 2 ;;
    *) files+=("$1") ;;
  esac
  shift
done
[[ $limit =~ ^[1-9][0-9]*$ ]] || { echo "check_docs.sh: --timeout takes whole seconds" >&2; exit 2; }
root=$(cd "$root" 2>/dev/null && pwd) || { echo "check_docs.sh: no such folder: $root" >&2; exit 2; }
git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1 ||
  { echo "check_docs.sh: $root is not a git work tree" >&2; exit 2; }
[[ $build = /* ]] || build=$root/$build

if [ ${#files[@]} -eq 0 ]; then
  for f in "$root/README.md" "$root"/docs/*.md; do
    [ -f "$f" ] && files+=("$f")
  done
else
  for i in "${!files[@]}"; do
    f=${files[i]}
    if [[ $f != /* ]]; then
      if [ -f "$f" ]; then f=$PWD/$f; else f=$root/$f; fi
    fi
    [ -f "$f" ] || { echo "check_docs.sh: no such file: ${files[i]}" >&2; exit 2; }
    files[i]=$f
  done
fi

tmp=$(mktemp -d "${TMPDIR:-/tmp}/check_docs.XXXXXX")
child=
cleanup() {
  chmod -R u+w "$tmp" 2>/dev/null
  rm -rf "$tmp"
}
on_signal() {
  [ -n "$child" ] && kill -TERM "$child" 2>/dev/null && wait "$child"
  cleanup
  exit 130
}
trap cleanup EXIT
trap on_signal INT TERM

failures=()
fail() {  # fail LOCATION MESSAGE
  failures+=("$1: $2")
  echo "$1: $2"
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }
seconds() { printf '%d.%d s' $(($1 / 1000)) $(($1 % 1000 / 100)); }

# A word starting with one of these folders (or with a tracked top-level folder)
# names a repository path.
mapfile -t top_dirs < <( (printf '%s\n' scripts data examples docs bench tools build/tools
  git -C "$root" ls-files | sed -n 's#^\([^/]*\)/.*#\1#p') | sort -u)
path_re="^(\\.\\./)?($(IFS='|'; echo "${top_dirs[*]//./\\.}"))/"

# The linked build folders were configured from the clone's sources, and CMake
# refuses to configure them from another folder: the blocks' cmake is this shim,
# which gives a configure run from the workspace the clone's sources instead.
make_cmake_shim() {
  local real
  real=$(command -v cmake) || return 0
  mkdir -p "$tmp/bin"
  cat >"$tmp/bin/cmake" <<EOF
#!/usr/bin/env bash
real='$real' clone='$root' ws=\$ORVENNA_DOCS_WORKSPACE
for a in "\$@"; do
  case "\$a" in --build | --install | --open | --workflow | -E | -P | --help* | --version) exec "\$real" "\$@" ;; esac
done
to_clone() {  # the clone's path for a path in the workspace
  local p
  p=\$(realpath -m "\$1")
  case "\$p" in "\$ws") echo "\$clone" ;; "\$ws"/*) echo "\$clone/\${p#"\$ws"/}" ;; *) echo "\$1" ;; esac
}
args=() source=0 preset=0
while [ \$# -gt 0 ]; do
  case "\$1" in
    -S) args+=(-S "\$(to_clone "\$2")"); source=1; shift ;;
    -S*) args+=("-S\$(to_clone "\${1#-S}")"); source=1 ;;
    --preset | --preset=*) args+=("\$1"); preset=1 ;;
    *) args+=("\$1") ;;
  esac
  shift
done
[ \$source -eq 1 ] || [ \$preset -eq 0 ] || args=(-S "\$(to_clone .)" "\${args[@]}")
exec "\$real" "\${args[@]}"
EOF
  chmod +x "$tmp/bin/cmake"
}

workspace=
new_workspace() {
  mkdir -p "$tmp/workspace.$((++workspace_count))"
  workspace=$(cd "$tmp/workspace.$workspace_count" && pwd -P)
  (cd "$root" && git ls-files -z | while IFS= read -r -d '' f; do
      [[ -e $f || -L $f ]] && printf '%s\0' "$f"
    done | tar --null -T - -cf -) | tar -C "$workspace" -xf -
  [ -d "$build" ] && ln -s "$build" "$workspace/build"
}
workspace_count=0

link_build_folders() {  # link_build_folders BODY: the clone's build-* folders a block names
  local name
  for name in $(grep -oE '(^|[^A-Za-z0-9_./-])build-[A-Za-z0-9_.-]*[A-Za-z0-9_]' <<<"$1" | sed 's/^[^b]*//' | sort -u); do
    [ -d "$root/$name" ] && [ ! -e "$workspace/$name" ] && ln -s "$root/$name" "$workspace/$name"
  done
}

# Prints the repository paths BODY names that do not exist in the workspace.
missing_paths() {  # missing_paths BODY
  local line word prev cwd candidates c found
  cwd=.
  while IFS= read -r line; do
    read -ra words <<<"$line"
    prev=
    for word in "${words[@]}"; do
      [[ $word = \#* ]] && break
      word=${word#[(\"\']}
      word=${word%%[;|&)\"\':,]*}
      if [ "$prev" = cd ]; then
        if [[ $word =~ ^[A-Za-z0-9_./-]+$ && $word != /* ]]; then cwd=$cwd/$word; else cwd=.; fi
      fi
      prev=$word
      [[ $word =~ $path_re && $word != *'$'* && $word != *'`'* ]] || continue
      candidates=("$cwd/$word")
      if [[ $word = ../* ]]; then candidates+=("data/$word"); else candidates+=("$word"); fi
      found=0
      for c in "${candidates[@]}"; do
        if [[ $word = *[*?[]* ]]; then
          compgen -G "$workspace/$c" >/dev/null && found=1
        elif [[ -e $workspace/$c || -L $workspace/$c ]]; then
          found=1
        fi
      done
      [ "$found" -eq 1 ] || echo "$word"
    done
  done <<<"$1"
}

blocks_run=0
blocks_skipped=0

# handle_block FILE LINE BODY MARKER...: each marker is "LINE<tab>TEXT".
handle_block() {
  local name=$1 at=$2 body=$3
  shift 3
  local loc=$name:$at skip= bad=0 changes=() envs=() m mline text mloc old new reason rest count
  local q="('([^']*)'|\"([^\"]*)\")"
  local why='([[:space:]]+--[[:space:]]+|[[:space:]]*—[[:space:]]*)([^[:space:]].*)$'
  for m in "$@"; do
    mline=${m%%$'\t'*}
    text=${m#*$'\t'}
    mloc=$name:$mline
    if [[ $text =~ ^skip$why ]]; then
      skip=${BASH_REMATCH[2]}
    elif [[ $text =~ ^replace[[:space:]]+$q[[:space:]]+$q$why ]]; then
      old=${BASH_REMATCH[2]}${BASH_REMATCH[3]}
      new=${BASH_REMATCH[5]}${BASH_REMATCH[6]}
      reason=${BASH_REMATCH[8]}
      if [ -z "$old" ]; then
        fail "$mloc" "a replace marker needs text to replace"; bad=1; continue
      fi
      rest=${body//"$old"/}
      count=$(((${#body} - ${#rest}) / ${#old}))
      if [ "$count" -eq 0 ]; then
        fail "$mloc" "the block holds no '$old' to replace"; bad=1; continue
      fi
      body=${body//"$old"/"$new"}
      changes+=("$loc: replaced '$old' with '$new' ($count found) -- $reason")
    elif [[ $text =~ ^env[[:space:]]+([A-Za-z_][A-Za-z0-9_]*=[^[:space:]]*)$why ]]; then
      envs+=("${BASH_REMATCH[1]}")
      changes+=("$loc: env ${BASH_REMATCH[1]} -- ${BASH_REMATCH[3]}")
    else
      fail "$mloc" "marker not understood (a reason after ' -- ' is required): <!-- check: $text -->"
      bad=1
    fi
  done

  if [ "$list" -eq 1 ]; then
    if [ "$bad" -eq 1 ]; then :
    elif [ -n "$skip" ]; then echo "$loc: skipped: $skip"
    else
      local how=run n_rep=0 c
      for c in "${changes[@]}"; do [[ $c = *": replaced "* ]] && n_rep=$((n_rep + 1)); done
      [ "$n_rep" -gt 0 ] && how+=" with $n_rep replacement$([ "$n_rep" -gt 1 ] && echo s)"
      [ ${#envs[@]} -gt 0 ] && how+=" (env ${envs[*]})"
      echo "$loc: $how"
    fi
    return
  fi

  [ -n "$workspace" ] || new_workspace
  link_build_folders "$body"
  [ "$bad" -eq 0 ] || return
  local missing
  mapfile -t missing < <(missing_paths "$body")
  if [ -n "$skip" ]; then
    echo "skipped $loc: $skip"
    blocks_skipped=$((blocks_skipped + 1))
    for m in "${missing[@]}"; do fail "$loc" "no such file: $m"; done
    return
  fi

  echo "==> $loc"
  for m in "${changes[@]}"; do echo "$m"; done
  printf '%s' "$body" >"$tmp/block.sh"
  local start status elapsed
  start=$(now_ms)
  (cd "$workspace" && export ORVENNA_DOCS_WORKSPACE=$workspace PATH=$tmp/bin:$PATH &&
    exec env "${envs[@]}" timeout -k 10 "$limit" bash -e -o pipefail "$tmp/block.sh") \
    </dev/null >"$tmp/block.log" 2>&1 &
  child=$!
  wait "$child"
  status=$?
  child=
  elapsed=$(($(now_ms) - start))
  blocks_run=$((blocks_run + 1))
  echo "$loc: $(seconds "$elapsed")"
  if [ "$status" -ne 0 ]; then
    if [ "$status" -eq 124 ] || [ "$elapsed" -ge $((limit * 1000)) ]; then
      fail "$loc" "the block timed out after $limit s"
    else
      fail "$loc" "the block failed (status $status)"
    fi
    tail -n 30 "$tmp/block.log" | sed 's/^/    /'
  fi
  # A path missing before the run may be an output the block made.
  if [ ${#missing[@]} -gt 0 ]; then
    local still
    mapfile -t still < <(missing_paths "$body")
    for m in "${still[@]}"; do fail "$loc" "no such file: $m"; done
  fi
}

# Markers read but not followed by an sh fence (check_file's pending list).
stray() {
  local p
  for p in "${pending[@]}"; do fail "$name:${p%%$'\t'*}" "check marker not directly before an sh block"; done
  pending=()
}

check_file() {  # check_file PATH
  local path=$1 name=${1#"$root"/} lines i n line
  local in_fence=0 is_sh=0 indent= ticks= at=0 body= pending=() markers=()
  mapfile -t lines <"$path"
  n=${#lines[@]}
  workspace=
  local marker_re='^[[:space:]]*<!--[[:space:]]*check:[[:space:]]*(.*[^[:space:]])[[:space:]]*-->[[:space:]]*$'
  local open_re='^([[:space:]]*)(```+)[[:space:]]*([^`[:space:]]*)[^`]*$'
  local close_re='^[[:space:]]*(```+)[[:space:]]*$'
  for ((i = 0; i < n; i++)); do
    line=${lines[i]%$'\r'}
    if [ "$in_fence" -eq 1 ]; then
      if [[ $line =~ $close_re && ${#BASH_REMATCH[1]} -ge ${#ticks} ]]; then
        in_fence=0
        [ "$is_sh" -eq 1 ] && handle_block "$name" "$at" "$body" "${markers[@]}"
      elif [ "$is_sh" -eq 1 ]; then
        body+=${line#"$indent"}$'\n'
      fi
      continue
    fi
    if [[ $line =~ $open_re ]]; then
      indent=${BASH_REMATCH[1]}
      ticks=${BASH_REMATCH[2]}
      in_fence=1
      at=$((i + 1))
      body=
      if [ "${BASH_REMATCH[3]}" = sh ]; then
        is_sh=1
        markers=("${pending[@]}")
        pending=()
      else
        is_sh=0
        stray
      fi
    elif [[ $line =~ $marker_re ]]; then
      pending+=("$((i + 1))"$'\t'"${BASH_REMATCH[1]}")
    elif [[ $line =~ \<!--[[:space:]]*check: ]]; then
      stray
      fail "$name:$((i + 1))" "a check marker is one comment on one line: $line"
    else
      stray
    fi
  done
  stray
  [ "$in_fence" -eq 1 ] && fail "$name:$at" "the block is not closed"
}

if [ "$list" -eq 0 ]; then
  export MESA_GL_VERSION_OVERRIDE=4.6 MESA_GLSL_VERSION_OVERRIDE=460
  make_cmake_shim
  [ -n "${DISPLAY:-}" ] || echo "check_docs.sh: DISPLAY is not set; blocks that open a window will fail"
  [ -d "$build" ] || echo "check_docs.sh: no build folder $build; blocks that use build/ will fail"
fi
total_start=$(now_ms)
for f in "${files[@]}"; do
  check_file "$f"
done

if [ "$list" -eq 0 ]; then
  echo "$blocks_run blocks run, $blocks_skipped skipped, ${#failures[@]} failures, $(seconds $(($(now_ms) - total_start))) in all"
fi
if [ ${#failures[@]} -gt 0 ]; then
  echo "Failures:"
  printf '  %s\n' "${failures[@]}"
  exit 1
fi
