#!/usr/bin/env bash
# run-window-play.sh TARVELO IMAGE_COMPARE SCRIPT: runs a play script in a real window (under
# Xvfb when it is installed, else SDL's offscreen driver) in a fresh data folder and a fresh
# working folder, checks the exit code its header asks for, and checks each picture its header
# names:
#   # compare: SHOT [EXPECTED]   SHOT (written by the script, relative to the working folder)
#                                is a real picture; with EXPECTED (relative to this folder) it
#                                must match it. TARVELO_UPDATE_IMAGES=1 stores SHOT as EXPECTED.
# TARVELO_UPDATE_GUIDE=1 also stores the docs' pictures the script makes (docs/pictures.txt).
set -u
tarvelo=$1
compare=$2
script=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
here=$(cd "$(dirname "$script")" && pwd)
self=$(cd "$(dirname "$0")" && pwd)
args=$(sed -n 's/^# args: //p' "$script" | head -n 1)
want=$(sed -n 's/^# expect-exit: //p' "$script" | head -n 1)
want=${want:-0}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data" "$work/run"
cd "$work/run" || exit 1
run=("$tarvelo" --data-dir "$work/data" --script "$script")
# Sanitizer builds: leave out what the desktop libraries leak (window-lsan.supp says what), and
# do not take thread-local storage as roots: the GL driver is unloaded before the report, and the
# leak checker's walk over the dynamic TLS it leaves behind can crash. Fewer roots can only
# report more, never hide a leak.
export LSAN_OPTIONS="suppressions=$self/window-lsan.supp:use_tls=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
if [ -z "${TARVELO_WINDOW_OFFSCREEN:-}" ] && command -v xvfb-run >/dev/null; then
  # shellcheck disable=SC2086
  env -u SDL_VIDEODRIVER xvfb-run -a -s '-screen 0 1280x720x24' "${run[@]}" $args
else
  # shellcheck disable=SC2086
  SDL_VIDEODRIVER=offscreen "${run[@]}" $args
fi
code=$?
if [ "$code" != "$want" ]; then
  echo "exit code $code, expected $want" >&2
  exit 1
fi
status=0
while read -r shot expected; do
  [ -n "$shot" ] || continue
  if [ -n "$expected" ] && [ -n "${TARVELO_UPDATE_IMAGES:-}" ]; then
    cp "$shot" "$here/$expected" && echo "stored $here/$expected"
  fi
  if [ -n "$expected" ]; then
    "$compare" "$shot" "$here/$expected" || status=1
  else
    "$compare" "$shot" || status=1
  fi
done < <(sed -n 's/^# compare: //p' "$script")
# TARVELO_UPDATE_GUIDE=1: the pictures of the docs this script makes (docs/pictures.txt).
if [ -n "${TARVELO_UPDATE_GUIDE:-}" ]; then
  while read -r picture from shot; do
    [ "$from" = "$(basename "$script")" ] || continue
    cp "$shot" "$here/../../docs/$picture" && echo "stored docs/$picture"
  done < <(grep -v '^#' "$here/../../docs/pictures.txt")
fi
exit $status
