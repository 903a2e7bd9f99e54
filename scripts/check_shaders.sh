#!/usr/bin/env bash
# Compiles every GLSL shader of the project with glslangValidator, the reference
# compiler, as OpenGL GLSL for its stage: data/shaders, the shader files of the
# tests, tools and benchmarks, and the shaders that C++ sources write out as raw
# strings starting with #version. A driver sees a shader only at run time, and
# each driver forgives other mistakes; this finds them before anything runs.
# One line per shader; on a fault the compiler's messages at FILE:LINE (for a
# shader in a C++ raw string, the line of the C++ file), and exit status 1.
#
# Limits: glslangValidator's built-in ones are minimal, and scripts/
# glsl_limits.conf raises those our shaders need past them. Its format takes no
# comments, and a .conf given to the compiler replaces the whole table (a limit
# left out becomes 0), so the file names only the raised limits and this script
# lays them over the compiler's own defaults (glslangValidator -c). Why each is
# raised, with the GL query a driver answers for it:
#   MaxAtomicCounterBindings 8: GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS, which GL
#     4.6 guarantees only to be at least 1. The fireworks' counter sits at
#     binding 6 (kCounterBinding in src/effects/fireworks.cpp), so a driver must
#     answer 7 or more; llvmpipe, which the tests run on, answers 16. 8 has one
#     to spare, so a binding past 7 comes up here for a decision.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if ! command -v glslangValidator >/dev/null; then
  echo "check_shaders.sh: glslangValidator not found (Debian: glslang-tools; scripts/install-deps.sh --tests installs it)" >&2
  exit 2
fi

# Fixtures that exist to fail: the tests check what happens when they do.
skip=(
  tests/effects/fixtures/broken_leaves_shader/      # a syntax error
  tests/effects/fixtures/unlinkable_leaves_shaders/ # a vertex stage without main
  tests/render/fixtures/broken.frag                 # an undeclared identifier
  tests/render/fixtures/empty.vert                  # no source at all
)

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

conf="$tmp/limits.conf"
glslangValidator -c >"$tmp/defaults.conf"
if ! awk 'FILENAME == ARGV[1] {
            if (NF == 0) next
            if (NF != 2 || $2 !~ /^-?[0-9]+$/) { print "scripts/glsl_limits.conf:" FNR ": not NAME NUMBER" > "/dev/stderr"; bad = 1; next }
            raised[$1] = $2; next
          }
          ($1 in raised) { $2 = raised[$1]; known[$1] = 1 }
          { print }
          END {
            for (name in raised) if (!(name in known)) { print "scripts/glsl_limits.conf: glslangValidator has no limit " name > "/dev/stderr"; bad = 1 }
            exit bad
          }' scripts/glsl_limits.conf "$tmp/defaults.conf" >"$conf"; then
  exit 2
fi

stage_of() {
  case "$1" in
    *.vert) echo vert ;;
    *.frag) echo frag ;;
    *.geo | *.geom) echo geom ;;
    *.comp) echo comp ;;
    *.tesc) echo tesc ;;
    *.tese) echo tese ;;
  esac
}

# One line per shader: SOURCE<TAB>STAGE<TAB>SHOWN AS<TAB>FIRST LINE IN SHOWN AS.
list="$tmp/list"
: >"$list"
while IFS= read -r file; do
  for s in "${skip[@]}"; do
    case "$file" in "$s"*) continue 2 ;; esac
  done
  stage=$(stage_of "$file")
  if [ -z "$stage" ]; then
    echo "$file: no shader stage for this extension" >&2
    exit 1
  fi
  printf '%s\t%s\t%s\t1\n' "$file" "$stage" "$file" >>"$list"
done < <({ find data/shaders -type f
           find tests tools bench -type f \
             \( -name '*.vert' -o -name '*.frag' -o -name '*.geo' -o -name '*.geom' \
                -o -name '*.comp' -o -name '*.tesc' -o -name '*.tese' \); } | LC_ALL=C sort)

# Raw strings whose text starts with #version, each to a file of its own. The
# stage is the shader file named on the line that opens the string, else what
# the source does (emits vertices, has a work group size, writes gl_Position).
extract=$(cat <<'PERL'
use strict;
use warnings;
my $dir = shift @ARGV;
my $n = 0;
for my $file (@ARGV) {
    open my $fh, '<', $file or die "$file: $!\n";
    my $text = do { local $/; <$fh> };
    close $fh;
    while ($text =~ /R"([^()\\\s]{0,16})\((.*?)\)\1"/gs) {
        my ($at, $start, $body) = ($-[0], $-[2], $2);
        next unless $body =~ /\A\s*#version\b/;
        my $line = 1 + (substr($text, 0, $start) =~ tr/\n//);
        my $from = rindex($text, "\n", $at) + 1;
        my $opening = substr($text, $from, $at - $from);
        my $stage;
        if ($opening =~ /\.(vert|frag|geom?|comp|tesc|tese)\b/) { $stage = $1 eq 'geo' ? 'geom' : $1; }
        elsif ($body =~ /\bEmitVertex\b/) { $stage = 'geom'; }
        elsif ($body =~ /\blocal_size_[xyz]\b/) { $stage = 'comp'; }
        elsif ($body =~ /\bgl_Position\s*=/) { $stage = 'vert'; }
        else { $stage = 'frag'; }
        my $out = "$dir/embedded_" . ++$n . ".$stage";
        open my $oh, '>', $out or die "$out: $!\n";
        print $oh $body;
        close $oh;
        print "$out\t$stage\t$file\t$line\n";
    }
}
PERL
)
mapfile -t sources < <(find src tests tools bench -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.cc' \) \
                         -exec grep -l '#version' {} + | LC_ALL=C sort)
[ ${#sources[@]} -eq 0 ] || perl -e "$extract" "$tmp" "${sources[@]}" >>"$list"

# One run of the compiler per stage: most of a run's time goes to setting up
# the stage's built-ins. It prints each file's name, then that file's messages;
# "ERROR: 0:LINE: ..." becomes "SHOWN:LINE: ERROR: ...".
checked=0
failed=0
for stage in $(cut -f2 "$list" | LC_ALL=C sort -u); do
  awk -F'\t' -v stage="$stage" '$2 == stage' "$list" >"$tmp/list.$stage"
  mapfile -t files < <(cut -f1 "$tmp/list.$stage")
  checked=$((checked + ${#files[@]}))
  status=0
  glslangValidator -S "$stage" "$conf" "${files[@]}" >"$tmp/out.$stage" 2>&1 || status=$?
  awk -F'\t' -v status="$status" -v stage="$stage" '
    NR == FNR { n++; src[n] = $1; shown[n] = $3; first[n] = $4; at[$1] = n; next }
    $0 in at { cur = at[$0]; next }
    $0 == "" || /^ERROR: [0-9]+ compilation errors/ { next }
    match($0, /^(ERROR|WARNING): [0-9]+:[0-9]+: /) {
      head = substr($0, 1, RLENGTH - 2)
      kind = substr(head, 1, index(head, ":") - 1)
      line = head; sub(/.*:/, "", line)
      if (kind == "ERROR") bad[cur] = 1
      text[cur] = text[cur] sprintf("%s:%d: %s: %s\n", cur ? shown[cur] : "glslangValidator", line + first[cur] - 1, kind, substr($0, RLENGTH + 1))
      next
    }
    { text[cur] = text[cur] (cur ? shown[cur] : "glslangValidator") ": " $0 "\n"; if ($0 ~ /^ERROR/) bad[cur] = 1 }
    END {
      for (i = 1; i <= n; i++) if (bad[i]) failed++
      if (status != 0 && !failed) { for (i = 1; i <= n; i++) bad[i] = 1; failed = n }
      printf "%s", text[0]
      for (i = 1; i <= n; i++) {
        label = src[i] == shown[i] ? shown[i] : shown[i] ":" first[i] " (raw string)"
        printf "%s %s (%s)\n", bad[i] ? "FAIL" : "ok  ", label, stage
        if (bad[i]) printf "%s", text[i]
        else if (text[i] != "") { gsub(/\n/, "\n     ", text[i]); printf "     %s", substr(text[i], 1, length(text[i]) - 5) }
      }
      exit (failed > 255 ? 255 : failed)
    }' "$tmp/list.$stage" "$tmp/out.$stage" || failed=$((failed + $?))
done

if [ "$failed" -ne 0 ]; then
  echo "$failed of $checked shaders fail glslangValidator" >&2
  exit 1
fi
echo "$checked shaders pass glslangValidator (${#skip[@]} fixtures that exist to fail skipped)"
