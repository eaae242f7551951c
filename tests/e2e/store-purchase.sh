#!/usr/bin/env bash
# store-purchase.sh TARVELO: purchases in the garage on a disk with little room left, at many
# sizes of room (simulated beneath SQLite): after a restart the player has either the coins or
# what they bought with them, never the coins gone and the car or the part missing.
set -u
tarvelo=$1
here=$(cd "$(dirname "$0")" && pwd)/store
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'print-stored\n' >"$work/check.play"
status=0
seen=""
for room in $(seq 0 512 16384); do
  data=$work/data-$room
  sed "s/ROOM/$room/" "$here/purchase.play" >"$work/purchase.play"
  if ! "$tarvelo" --headless --data-dir "$data" --script "$work/purchase.play" >"$work/run.out" 2>&1; then
    echo "room $room: the purchase run failed:" >&2
    cat "$work/run.out" >&2
    status=1
    continue
  fi
  "$tarvelo" --headless --data-dir "$data" --script "$work/check.play" >"$work/check.out" 2>&1
  value() { sed -n "s/^stored prefs \"$1\" \"int \(.*\)\"$/\1/p" "$work/check.out"; }
  coins=$(value currency) car=$(value Coupe) wheel=$(value Wheel_Star) look=$(value Coupe_SelectedWheel)
  case "$coins:${car:-0}:${wheel:-0}:${look:-0}" in
    6400:0:0:0) seen="$seen none" ;;
    400:1:0:0) seen="$seen car" ;;
    0:1:1:2) seen="$seen both" ;;
    *)
      echo "room $room: coins $coins, coupe ${car:-absent}, wheel ${wheel:-absent}, selected wheel ${look:-absent}" >&2
      status=1
      ;;
  esac
done
# The sizes must reach from no purchase saved to both, or the test proves nothing.
for outcome in none both; do
  case "$seen" in *"$outcome"*) ;; *) echo "no size of room left ended with '$outcome' saved" >&2; status=1 ;; esac
done
exit $status
