#!/bin/sh
# Builds the scene-loader fuzz target with clang 14 and runs it for SECONDS (default 60).
# New inputs go to the build folder's corpus; fuzz/corpus holds the seeds kept in the repository.
# A crash leaves its input as crash-* in the build folder and the script exits non-zero.
set -eu
seconds=${1:-60}
here=$(cd "$(dirname "$0")" && pwd)
build=${TARVELO_FUZZ_BUILD:-$here/../build-fuzz}
cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4  # a small target; leave the machine to others
cmake --build "$build" -j "$jobs"
mkdir -p "$build/corpus"
exec "$build/scene_loader_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
  -dict="$here/json.dict" -artifact_prefix="$build/" -print_final_stats=1 "$build/corpus" "$here/corpus"
