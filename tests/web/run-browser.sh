#!/usr/bin/env bash
# run-browser.sh PAGE_DIR SCRIPT [ARGS...]: serves PAGE_DIR on the loopback address and runs the
# browser suite's SCRIPT under node with the page's address, a fresh folder for its pictures and
# ARGS: node SCRIPT URL SHOTS ARGS...
# playwright-core (npm, pinned below) is installed once into the user's cache folder; it drives
# Debian's Chromium and downloads no browser of its own.
set -u
page_dir=$1
script=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
node_dir=${XDG_CACHE_HOME:-$HOME/.cache}/tarvelo-web/node
playwright_version=1.66.1
if [ ! -f "$node_dir/node_modules/playwright-core/package.json" ] ||
  ! grep -q "\"version\": \"$playwright_version\"" "$node_dir/node_modules/playwright-core/package.json"; then
  mkdir -p "$node_dir"
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm install --prefix "$node_dir" --no-audit --no-fund --silent \
    "playwright-core@$playwright_version" >&2 || { echo "cannot install playwright-core from npm" >&2; exit 1; }
fi
work=$(mktemp -d)
server=
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
python3 "$here/../../tools/web/serve.py" --host 127.0.0.1 --port 0 "$page_dir" >"$work/serve.log" 2>&1 &
server=$!
for _ in $(seq 100); do
  grep -q 'serving the game on' "$work/serve.log" && break
  sleep 0.1
done
url=$(sed -n 's/^serving the game on \(http[^ ]*\).*/\1/p' "$work/serve.log")
[ -n "$url" ] || { echo "the page server did not start:" >&2; cat "$work/serve.log" >&2; exit 1; }
NODE_PATH=$node_dir/node_modules node "$script" "$url" "$work/shots" "$@"
status=$?
# Pictures of a failed run are kept for a look.
if [ $status -ne 0 ] && [ -d "$work/shots" ]; then
  keep=$(mktemp -d "${TMPDIR:-/tmp}/tarvelo-web-shots-XXXXXX")
  cp -r "$work/shots/." "$keep/" && echo "pictures of the failed run: $keep" >&2
fi
exit $status
