#!/usr/bin/env bash
# Set-up and everyday commands of the project. Run from anywhere:
#   ./tarvelo.sh play [game options]   install what is missing, build, start the game
#   ./tarvelo.sh test                  install, build, run every test (unit, sanitizers, play scripts)
#   ./tarvelo.sh bench                 install, build, run every benchmark, print the figures
#   ./tarvelo.sh fuzz SECONDS          fuzz every reader of outside data, SECONDS each
#   ./tarvelo.sh stress [KILLS]        kill the game at random moments, check nothing is lost
#   ./tarvelo.sh soak MINUTES          random play through every scene, memory sampled
#   ./tarvelo.sh package               build the Debian package (build/package/tarvelo_*.deb)
#   ./tarvelo.sh tsan                  the tests of the threaded parts under ThreadSanitizer
#   ./tarvelo.sh web [--no-serve] [--host ADDR] [--port N]
#                                      build the game for the browser (build-web/), serve it
#   ./tarvelo.sh web-test              the browser build's tests (node and headless Chromium)
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-mixer-dev libimgui-dev libbullet-dev libsqlite3-dev
  nlohmann-json3-dev libglm-dev libstb-dev libgtest-dev libgmock-dev libbenchmark-dev
  libgl-dev libegl-dev libgles-dev libfreetype-dev fonts-dejavu-core
  xvfb xauth mesa-utils libgl1-mesa-dri
  python3 mono-mcs mono-runtime
  librsvg2-bin dpkg-dev desktop-file-utils appstream
)
# Only the fuzzer needs clang and its runtime.
FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)
# The browser build: emscripten, what makes the libraries from Debian's sources (dpkg-source;
# tclsh for SQLite's amalgamation; Debian's googletest sources) and the browser of its tests.
WEB_PACKAGES=(emscripten tcl dpkg-dev googletest chromium)

JOBS=$(nproc 2>/dev/null || echo 2)

say() { printf '== %s\n' "$*"; }

# install_packages [PACKAGE...]: the project's packages (and any named) that are missing.
install_packages() {
  local missing=() p
  for p in "${PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "need root or sudo to install: ${missing[*]}" >&2; exit 1; }
    sudo=(sudo)
  fi
  say "installing ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# configure DIR [cmake options...]
configure() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
}

build_main() {
  configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVELO_WERROR=ON -DTARVELO_BENCH=ON "$@"
  say "building (build/)"
  cmake --build build -j "$JOBS"
}

# The sanitizer build compiles each folder of the engine and the kits as one file (TARVELO_UNITY,
# see cmake/Tarvelo.cmake); the normal build stays one file at a time.
build_asan() {
  configure build-asan -DCMAKE_BUILD_TYPE=Debug -DTARVELO_SANITIZE=ON -DTARVELO_WERROR=ON -DTARVELO_BENCH=OFF \
    -DTARVELO_UNITY=ON
  say "building with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/)"
  cmake --build build-asan -j "$JOBS"
}

# The browser build: libraries from Debian's sources into the user's cache (built once per set
# of versions, see tools/web/build-libs.sh), then the game through CMake with the web toolchain.
install_web_packages() {
  install_packages "${WEB_PACKAGES[@]}"
  # npm comes with Debian's nodejs or with the node that is installed; install it only if absent.
  command -v npm >/dev/null || install_packages npm
}

build_web() {
  local prefix
  prefix=$(tools/web/build-libs.sh)
  # Libraries of other versions: CMake's cache still names the old ones, and every object was
  # built against them.
  if [ -d build-web ] && [ "$(cat build-web/web-prefix 2>/dev/null)" != "$prefix" ]; then
    rm -rf build-web
  fi
  # emscripten's JavaScript optimiser needs acorn from Debian's node folder.
  export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
  configure build-web -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/WebToolchain.cmake" -DTARVELO_WEB_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DTARVELO_WERROR=ON -DTARVELO_BENCH=OFF
  echo "$prefix" >build-web/web-prefix
  say "building for the browser (build-web/)"
  cmake --build build-web -j "$JOBS"
}

cmd_web() {
  local serve=1 host=127.0.0.1 port=8080
  while [ $# -gt 0 ]; do
    case $1 in
      --no-serve) serve=0 ;;
      --host) [ $# -ge 2 ] || { echo "--host needs an address" >&2; exit 2; }; host=$2; shift ;;
      --port) [ $# -ge 2 ] || { echo "--port needs a number" >&2; exit 2; }; port=$2; shift ;;
      *) echo "usage: ./tarvelo.sh web [--no-serve] [--host ADDR] [--port N]" >&2; exit 2 ;;
    esac
    shift
  done
  install_packages
  install_web_packages
  build_web
  [ $serve -eq 1 ] || return 0
  if [ "$host" != 127.0.0.1 ] && [ "$host" != localhost ] && [ "$host" != ::1 ]; then
    say "serving on $host: every device that reaches this address can open the game"
  fi
  exec python3 tools/web/serve.py --host "$host" --port "$port" build-web/page
}

cmd_play() {
  install_packages
  build_main
  # The first screen (position 0) unless the options name another scene.
  exec ./build/tarvelo "$@"
}

cmd_test() {
  install_packages
  build_main
  build_asan
  local status=0
  say "tests with sanitizers"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan -j "$JOBS" --output-on-failure || status=1
  say "tests"
  ctest --test-dir build -j "$JOBS" --output-on-failure || status=1
  build_tsan
  run_tsan || status=1
  exit $status
}

# The browser build's tests (under node, and in headless Chromium): apart from the test command
# until every test of the desktop build passes there too or says why it is desktop-only.
cmd_web_test() {
  install_packages
  install_web_packages
  build_web
  say "tests of the browser build (under node, and in headless Chromium)"
  ctest --test-dir build-web -j "$JOBS" --output-on-failure
}

# The parts that run on more than one thread: the background scene build, the main-thread queue
# and the log (engine/core), the settings store (engine/prefs), the audio mixer (kits/audio), the
# analytics sinks and dependency check (kits/analyticsdk), the ad SDKs' callback threads and the
# adapters that hand their callbacks to the frame (kits/adsdk, game/ads).
TSAN_TEST_DIRS="engine/core;engine/prefs;kits/audio;kits/analyticsdk;kits/adsdk;game/ads"
TSAN_TARGETS=(test_engine_core test_engine_prefs test_kits_audio test_kits_analyticsdk test_kits_adsdk test_game_ads)

build_tsan() {
  configure build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVELO_TSAN=ON -DTARVELO_WERROR=ON \
    -DTARVELO_BENCH=OFF "-DTARVELO_TEST_DIRS=$TSAN_TEST_DIRS"
  say "building the threaded parts' tests with ThreadSanitizer (build-tsan/)"
  cmake --build build-tsan -j "$JOBS" --target "${TSAN_TARGETS[@]}"
}

run_tsan() {
  say "tests of the threaded parts with ThreadSanitizer"
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 ctest --test-dir build-tsan -j "$JOBS" --output-on-failure
}

cmd_tsan() {
  install_packages
  build_tsan
  run_tsan
}

cmd_bench() {
  install_packages
  build_main
  local figures bench
  figures=$(mktemp)
  for bench in build/bench/*/bench_*; do
    [ -x "$bench" ] || continue
    say "$(basename "$bench")"
    "$bench" | tee -a "$figures"
  done
  # The browser build's figures: headless Chromium on SwiftShader, on two cores where the
  # machine has them (TARVELO_WEB_CORES picks others, e.g. 13,14).
  install_web_packages
  build_web
  say "the browser build (headless Chromium)"
  local cores=${TARVELO_WEB_CORES:-0,1}
  local pin=()
  command -v taskset >/dev/null && [ "$(nproc)" -ge 2 ] && pin=(taskset -c "$cores")
  "${pin[@]}" tests/web/run-browser.sh build-web/page tests/web/bench.js "$PWD/build-web/page" | tee -a "$figures"
  say "figures"
  # Google Benchmark may leave a colour code in front of the line that follows its table.
  sed 's/\x1b\[[0-9;]*m//g' "$figures" | grep -a '^figure ' || true
  rm -f "$figures"
}

cmd_fuzz() {
  install_packages "${FUZZ_PACKAGES[@]}"
  exec ./fuzz/run.sh "${1:-60}" "${@:2}"
}

cmd_stress() {
  install_packages
  build_main
  ./build/tests/stress/tarvelo-stress --game build/tarvelo --flows tests/stress/flows --kills "${1:-1000}"
}

# The normal build gives the memory figure; the sanitizer build, run beside it, fails the soak
# on any memory error, undefined behaviour or leak it finds.
cmd_soak() {
  local minutes=${1:-30}
  install_packages
  build_main
  build_asan
  local out
  out=$(mktemp -d)
  say "soak: $minutes minutes of random play through every scene, normal and sanitizer builds"
  tests/soak/soak.sh build/tarvelo "$minutes" "$out/normal" >"$out/normal.mb" &
  local normal=$!
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
    tests/soak/soak.sh build-asan/tarvelo "$minutes" "$out/asan" >"$out/asan.mb" &
  local asan=$!
  local status=0
  wait $normal || { echo "the normal build's soak failed; see $out/normal.log" >&2; status=1; }
  wait $asan || { echo "the sanitizer build's soak failed; see $out/asan.log" >&2; status=1; }
  echo "sanitizer build: resident memory grew $(cat "$out/asan.mb") MB from the second minute"
  echo "figure soak_rss_growth $(cat "$out/normal.mb") MB"
  [ $status -eq 0 ] && rm -rf "$out"
  exit $status
}

# A Debian package of the normal build (cmake/Package.cmake): its dependencies come from the
# binary through dpkg-shlibdeps.
cmd_package() {
  install_packages
  build_main
  say "packaging"
  cpack --config build/CPackConfig.cmake -B build/package
  ls build/package/*.deb
}

case "${1:-}" in
  play) shift; cmd_play "$@" ;;
  test) shift; cmd_test ;;
  bench) shift; cmd_bench ;;
  fuzz) shift; cmd_fuzz "$@" ;;
  stress) shift; cmd_stress "$@" ;;
  soak) shift; cmd_soak "$@" ;;
  package) shift; cmd_package ;;
  tsan) shift; cmd_tsan ;;
  web) shift; cmd_web "$@" ;;
  web-test) shift; cmd_web_test ;;
  *)
    echo "usage: ./tarvelo.sh play|test|bench|fuzz SECONDS|stress [KILLS]|soak MINUTES|tsan|web [--no-serve] [--host ADDR]|web-test" >&2
    exit 2
    ;;
esac
