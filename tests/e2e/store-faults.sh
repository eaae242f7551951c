#!/usr/bin/env bash
# store-faults.sh TARVELO: the settings store through the real game on a disk that fails,
# simulated beneath SQLite (--storage-fault, storage-fault), so it runs on any machine:
# a full, read-only or failing disk at start, and a disk that fills up during play.
set -u
tarvelo=$1
here=$(cd "$(dirname "$0")" && pwd)/store
status=0
run() {  # run DATA SCRIPT [OPTIONS...]
  local data=$1 script=$2
  shift 2
  "$tarvelo" --headless --data-dir "$data" --script "$here/$script" "$@" >"$data.out" 2>&1
  local code=$?
  if [ $code -ne 0 ]; then
    echo "$script $* exited $code:" >&2
    cat "$data.out" >&2
    status=1
  fi
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for fault in full read-only write-error; do
  data=$work/$fault
  run "$data" setup.play
  run "$data" faulted-start.play --seed 5 --storage-fault "$fault"
  run "$data" after.play
  if ls "$data" | grep -q corrupt; then
    echo "$fault: a healthy store was moved aside" >&2
    status=1
  fi
done
data=$work/during-play
run "$data" setup.play
run "$data" faulted-play.play --seed 5
run "$data" after.play
exit $status
