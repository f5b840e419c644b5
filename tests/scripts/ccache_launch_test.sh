#!/bin/bash
# The compiler launcher and precompiled headers: a header that changes only in its comments
# must not be served the precompiled header made from its old bytes (every unit including the
# header again would define it twice), and an unchanged header is still found in the cache.
set -u
launcher=$1
command -v ccache >/dev/null || { echo "ccache is missing: skipped"; exit 0; }
dir=$(mktemp -d) && trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
export CCACHE_DIR=$dir/cache CCACHE_SLOPPINESS=pch_defines,time_macros
unset CCACHE_DISABLE CCACHE_NODIRECT CCACHE_EXTRAFILES
printf '#include "a.h"\n' > p.hxx
printf '#include "a.h"\nint main() { S s{1}; return s.a - 1; }\n' > m.cpp
failed=0
# Writes a.h with Comment, builds the precompiled header through the launcher and a unit on it.
build() {
  printf '#pragma once\n// %s\nstruct S { int a; };\n' "$1" > a.h
  touch -d '-1 min' a.h p.hxx
  "$launcher" ccache c++ -x c++-header -MD -MF p.d -o p.hxx.gch -c p.hxx || return 1
  c++ -Winvalid-pch -include p.hxx -c m.cpp -o m.o
}
hits() { ccache --print-stats | awk '$1 == "direct_cache_hit" || $1 == "preprocessed_cache_hit" { n += $2 } END { print n + 0 }'; }
build one || { echo "FAIL: the first build"; failed=1; }
build two || { echo "FAIL: a header changed in its comments only got an old precompiled header"; failed=1; }
before=$(hits)
build two || { echo "FAIL: the unchanged header's build"; failed=1; }
[ "$(hits)" -gt "$before" ] || { echo "FAIL: the unchanged header was not found in the cache"; failed=1; }
exit $failed
