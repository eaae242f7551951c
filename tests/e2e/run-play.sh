#!/usr/bin/env bash
# run-play.sh TARVELO SCRIPT: runs a play script headless in a fresh data folder and checks the
# exit code its header asks for. A header line `# then: OTHER.play` (relative to the script's
# folder) runs OTHER next, in a fresh process on the same data folder: what the first stored is
# all the second sees.
set -u
tarvelo=$1
script=$2
args=$(sed -n 's/^# args: //p' "$script" | head -n 1)
want=$(sed -n 's/^# expect-exit: //p' "$script" | head -n 1)
want=${want:-0}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
# shellcheck disable=SC2086
"$tarvelo" --headless --data-dir "$data" --script "$script" $args
code=$?
if [ "$code" != "$want" ]; then
  echo "exit code $code, expected $want" >&2
  exit 1
fi
next=$(sed -n 's/^# then: //p' "$script" | head -n 1)
if [ -n "$next" ]; then
  "$tarvelo" --headless --data-dir "$data" --script "$(dirname "$script")/$next" || {
    echo "then $next: exit code $?" >&2
    exit 1
  }
fi
exit 0
