#!/bin/sh
# Builds the fuzz targets with clang 14 and runs one for SECONDS (default 60): TARGET is
# scene_loader (default) or nrbf_reader.
# New inputs go to the build folder's corpus; fuzz/corpus* hold the seeds kept in the repository.
# A crash leaves its input as crash-* in the build folder and the script exits non-zero.
set -eu
seconds=${1:-60}
target=${2:-scene_loader}
here=$(cd "$(dirname "$0")" && pwd)
build=${TARVELO_FUZZ_BUILD:-$here/../build-fuzz}
case "$target" in
  scene_loader) seeds=$here/corpus; found=$build/corpus; set -- -max_len=4096 -dict="$here/json.dict" ;;
  nrbf_reader) seeds=$here/corpus-nrbf; found=$build/corpus-nrbf; set -- -max_len=2048 ;;
  *) echo "no fuzz target \"$target\" (scene_loader, nrbf_reader)" >&2; exit 2 ;;
esac
cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4  # small targets; leave the machine to others
cmake --build "$build" -j "$jobs"
mkdir -p "$found"
exec "$build/${target}_fuzz" -max_total_time="$seconds" "$@" -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$build/" -print_final_stats=1 "$found" "$seeds"
