#!/usr/bin/env bash
# soak.sh TARVELO MINUTES OUT: random play through every scene of the scene list for MINUTES
# of real time (the headless run keeps to the clock), the game's memory (resident set) sampled
# every five seconds into OUT.samples. Prints the growth from the end of the first minute to the
# end in MB, and exits with the game's own status (a sanitizer build fails on what it finds).
set -u
game=$1
minutes=$2
out=$3
here=$(cd "$(dirname "$0")" && pwd)
content=${TARVELO_CONTENT:-$here/../../content}
script=$out.play
data=$out.data
rm -rf "$data"
mkdir -p "$data"
# The script: a first round that opens every scene within the first minute (what a first
# visit takes, caches and allocator pools, is not growth), then every scene in turn, half a
# minute of random play in each, more rounds than the run can use; the run is ended by
# SIGTERM, which quits the game as a player would.
mapfile -t scenes < <(grep -o '"name": *"[^"]*"' "$content/scenes.json" | sed 's/"name": *"\(.*\)"/\1/')
{
  echo "# Random play through every scene, written by soak.sh."
  for s in "${scenes[@]}"; do
    echo "scene \"$s\""
    echo "monkey $((50 / ${#scenes[@]}))"
  done
  rounds=$((minutes * 2 / ${#scenes[@]} + 2))
  for ((r = 0; r < rounds; r++)); do
    for s in "${scenes[@]}"; do
      echo "scene \"$s\""
      echo "monkey 30"
    done
  done
} >"$script"
"$game" --headless --real-time --seed 7 --data-dir "$data" --script "$script" >"$out.log" 2>&1 &
pid=$!
: >"$out.samples"
end=$((SECONDS + minutes * 60))
while [ $SECONDS -lt $end ] && kill -0 $pid 2>/dev/null; do
  rss=$(awk '/^VmRSS:/ {print $2}' /proc/$pid/status 2>/dev/null)
  [ -n "$rss" ] && echo "$SECONDS $rss" >>"$out.samples"
  sleep 5
done
kill -TERM $pid 2>/dev/null
wait $pid
status=$?
# Growth from the first sample at or after 60 s to the last one, in MB.
awk 'NR == 1 { t0 = $1 } { if (!base && $1 - t0 >= 60) base = $2; last = $2 }
     END { if (!base) base = last; printf "%.1f\n", (last - base) / 1024 }' "$out.samples"
exit $status
