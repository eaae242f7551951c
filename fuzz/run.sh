#!/bin/sh
# Builds the fuzz targets with clang 14 and runs each reader of targets.txt in turn for SECONDS
# (default 60) each. New inputs go to the build folder's corpora; the seeds kept in the
# repository are the fuzz/corpus* folders. A crash leaves its input as <target>-crash-* in the
# build folder and the script exits non-zero once every target has run.
set -eu
seconds=${1:-60}
here=$(cd "$(dirname "$0")" && pwd)
build=${TARVELO_FUZZ_BUILD:-$here/../build-fuzz}
cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4  # small targets; leave the machine to others
cmake --build "$build" -j "$jobs"
status=0
grep -v '^#' "$here/targets.txt" | while read -r target seeds dict maxlen; do
  [ -n "$target" ] || continue
  echo "== $target for $seconds s"
  mkdir -p "$build/corpus-$target"
  "$build/$target" -max_total_time="$seconds" -max_len="$maxlen" -timeout=10 -rss_limit_mb=2048 \
    -dict="$here/$dict" -artifact_prefix="$build/$target-" -print_final_stats=1 \
    "$build/corpus-$target" "$here/$seeds" || { echo "$target failed" >&2; touch "$build/.fuzz-failed"; }
done
if [ -e "$build/.fuzz-failed" ]; then
  rm -f "$build/.fuzz-failed"
  status=1
fi
exit $status
