#!/usr/bin/env bash
# store-tmpfs.sh TARVELO: the settings store on a real small file system that fills up, and
# one remounted read-only. Needs to mount a tmpfs (root, and a machine that allows it); exits
# 77 (skipped) otherwise. store-faults.sh covers the same cases everywhere.
set -u
tarvelo=$1
here=$(cd "$(dirname "$0")" && pwd)/store
mnt=$(mktemp -d)
if ! mount -t tmpfs -o size=512k tmpfs "$mnt" 2>/dev/null; then
  rmdir "$mnt"
  echo "cannot mount a tmpfs here; skipped"
  exit 77
fi
trap 'umount "$mnt" 2>/dev/null; rmdir "$mnt"' EXIT
status=0
run() {  # run SCRIPT
  "$tarvelo" --headless --data-dir "$mnt/data" --script "$here/$1" >"$mnt.out" 2>&1
  local code=$?
  if [ $code -ne 0 ]; then
    echo "$1 exited $code:" >&2
    cat "$mnt.out" >&2
    status=1
  fi
}
moved_aside() {
  if ls "$mnt/data" | grep -q corrupt; then
    echo "$1: a healthy store was moved aside" >&2
    status=1
  fi
}
run setup.play
dd if=/dev/zero of="$mnt/fill" bs=4k 2>/dev/null
run tmpfs-full.play
moved_aside "full disk"
rm -f "$mnt/fill"
run tmpfs-after.play
run setup.play
mount -o remount,ro "$mnt" && run tmpfs-read-only.play
moved_aside "read-only"
mount -o remount,rw "$mnt"
run tmpfs-after.play
rm -f "$mnt.out"
exit $status
