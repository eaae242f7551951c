#!/usr/bin/env bash
# command-line.sh TARVELO SOURCE: the executable as a shell meets it: exit codes and messages of
# bad command lines, --version from the build, and where the files of a run go (the XDG data and
# state folders, --data-dir, and a refusal when there is nowhere to put them).
set -u
tarvelo=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() {
  echo "FAIL: $*" >&2
  status=1
}

# expect CODE TEXT ARGS...: the run exits CODE and its stderr says TEXT.
expect() {
  local code=$1 text=$2 got
  shift 2
  got=$(cd "$work" && "$tarvelo" "$@" 2>&1 >/dev/null)
  local rc=$?
  [ "$rc" = "$code" ] || fail "tarvelo $*: exit $rc, expected $code ($got)"
  case "$got" in *"$text"*) ;; *) fail "tarvelo $*: said \"$got\", expected \"$text\"" ;; esac
}
expect 2 'unknown option "--nope"' --headless --nope
expect 2 'not the option "--headless"' --data-dir --headless
expect 2 '--scene needs NAME, not an empty text' --headless --scene ""
expect 2 '--script needs FILE, not an empty text' --headless --script ""
expect 2 '--print-progress needs FILE, not an empty text' --print-progress ""
expect 2 '--render-scale needs a positive number' --render-scale 0x10
expect 2 '--render-scale needs a positive number' --render-scale " 5"
expect 2 '--fixed-dt needs seconds between 0.001 and 1' --headless --fixed-dt 1e-9
expect 2 '--frames needs' --frames
[ -e "$work/--headless" ] && fail "--data-dir --headless made a folder called --headless"

# --version: the project's version and the commit it was built from: the source tree's, or one
# before it when the build is older than the last commit; "unknown" only without git.
version=$("$tarvelo" --version)
project=$(sed -n 's/^project(tarvelo VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
built=$(printf '%s\n' "$version" | sed -n "s/^tarvelo $project (commit \([0-9a-f]*\)\(-dirty\)\{0,1\})\$/\1/p")
if git -C "$source_dir" rev-parse HEAD >/dev/null 2>&1; then
  [ -n "$built" ] && git -C "$source_dir" merge-base --is-ancestor "$built" HEAD 2>/dev/null ||
    fail "--version said \"$version\", expected tarvelo $project and a commit of this tree"
else
  [ "$version" = "tarvelo $project (commit unknown)" ] || fail "--version said \"$version\""
fi
"$tarvelo" --help | grep -q -- '--data-dir DIR' || fail "--help does not list --data-dir"

# The XDG folders: saves in the data folder, the log in the state folder, an old log left alone.
home=$work/home
mkdir -p "$home/.local/share/tarvelo"
echo "an older version's log" >"$home/.local/share/tarvelo/tarvelo.log"
run() { (cd "$work" && env -u XDG_DATA_HOME -u XDG_STATE_HOME "$@" "$tarvelo" --headless --frames 3 >/dev/null 2>&1); }
run HOME="$home" || fail "a run with HOME set failed"
[ -f "$home/.local/share/tarvelo/prefs.db" ] || fail "no prefs.db in ~/.local/share/tarvelo"
[ -f "$home/.local/state/tarvelo/tarvelo.log" ] || fail "no log in ~/.local/state/tarvelo"
[ "$(cat "$home/.local/share/tarvelo/tarvelo.log")" = "an older version's log" ] || fail "the old log was touched"
run HOME="$home" XDG_DATA_HOME="$work/xdg-data" XDG_STATE_HOME="$work/xdg-state" || fail "a run with XDG folders failed"
[ -f "$work/xdg-data/tarvelo/prefs.db" ] || fail "no prefs.db in \$XDG_DATA_HOME/tarvelo"
[ -f "$work/xdg-state/tarvelo/tarvelo.log" ] || fail "no log in \$XDG_STATE_HOME/tarvelo"
# Relative values are ignored, as the base directory rules ask.
run HOME="$home" XDG_STATE_HOME="relative-state" || fail "a run with a relative XDG_STATE_HOME failed"
[ -e "$work/relative-state" ] && fail "a relative XDG_STATE_HOME was used"
# --data-dir holds everything.
(cd "$work" && "$tarvelo" --headless --frames 3 --data-dir "$work/one" >/dev/null 2>&1) || fail "--data-dir run failed"
[ -f "$work/one/prefs.db" ] && [ -f "$work/one/tarvelo.log" ] || fail "--data-dir does not hold the store and the log"
# Nowhere to put the files: a clear refusal, nothing written in the working folder.
mkdir -p "$work/empty"
got=$(cd "$work/empty" && env -u HOME -u XDG_DATA_HOME -u XDG_STATE_HOME "$tarvelo" --headless --frames 3 2>&1 >/dev/null)
rc=$?
[ "$rc" = 2 ] || fail "with no HOME: exit $rc, expected 2"
case "$got" in *"neither XDG_DATA_HOME nor HOME"*"--data-dir"*) ;; *) fail "with no HOME it said \"$got\"" ;; esac
[ -z "$(ls -A "$work/empty")" ] || fail "with no HOME it wrote into the working folder: $(ls -A "$work/empty")"
# Started by name from another folder, the game still finds its content.
(cd "$work/empty" && PATH="$(dirname "$tarvelo"):$PATH" tarvelo --headless --frames 3 --data-dir "$work/two" \
  >/dev/null 2>&1) || fail "started by name from another folder, the game did not run"
exit $status
