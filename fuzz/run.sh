#!/bin/sh
# Builds the fuzz targets with clang 14 and runs each reader of targets.txt in turn for SECONDS
# (default 60) each, or only TARGET (scene_loader, template, sound_table, play_script,
# nrbf_reader, progress_file, scene_list, resource, store, command_line). New inputs go to the
# build folder's corpora; the seeds kept in the repository
# are the fuzz/corpus* folders. A crash leaves its input as <target>-crash-* in the build
# folder, and the script exits non-zero once every target has run.
set -eu
seconds=${1:-60}
only=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
build=${TARVELO_FUZZ_BUILD:-$here/../build-fuzz}
if [ -n "$only" ] && ! grep -q "^${only%_fuzz}_fuzz " "$here/targets.txt"; then
  echo "no fuzz target \"$only\" (see fuzz/targets.txt)" >&2
  exit 2
fi
cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4  # small targets; leave the machine to others
cmake --build "$build" -j "$jobs"
rm -f "$build/.fuzz-failed"
grep -v '^#' "$here/targets.txt" | while read -r target seeds dict maxlen; do
  [ -n "$target" ] || continue
  [ -z "$only" ] || [ "$target" = "${only%_fuzz}_fuzz" ] || continue
  echo "== $target for $seconds s"
  mkdir -p "$build/corpus-$target"
  set -- -max_len="$maxlen"
  [ "$dict" = "-" ] || set -- "$@" -dict="$here/$dict"
  "$build/$target" -max_total_time="$seconds" "$@" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$build/$target-" -print_final_stats=1 "$build/corpus-$target" "$here/$seeds" ||
    { echo "$target failed" >&2; touch "$build/.fuzz-failed"; }
done
if [ -e "$build/.fuzz-failed" ]; then
  rm -f "$build/.fuzz-failed"
  exit 1
fi
