#!/usr/bin/env bash
# data-folder.sh TARVELO: what the game leaves in the player's data folder. A run makes the
# folder 0700 and its files 0600 whatever the umask; --check-content leaves the player's folder
# untouched; SIGTERM at any moment of the start ends the run as a quit does (exit 0).
set -u
tarvelo=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "$*" >&2; status=1; }

printf 'pref-set PlayerName text "Ana Lee"\npref-set PlayerAge int 31\n' >"$work/profile.play"
(umask 000 && HOME="$work/home" XDG_DATA_HOME= XDG_STATE_HOME= "$tarvelo" --headless --script "$work/profile.play" >"$work/run.out" 2>&1) ||
  fail "the profile run failed: $(cat "$work/run.out")"
local_=$work/home/.local
for folder in "$local_" "$local_/share" "$local_/share/tarvelo" "$local_/state" "$local_/state/tarvelo"; do
  [ "$(stat -c %a "$folder")" = 700 ] || fail "$folder is $(stat -c %a "$folder"), not 700"
done
[ -e "$local_/share/tarvelo/prefs.db" ] && [ -e "$local_/state/tarvelo/tarvelo.log" ] || fail "no store or no log was made"
for file in "$local_"/share/tarvelo/* "$local_"/state/tarvelo/*; do
  [ "$(stat -c %a "$file")" = 600 ] || fail "$file is $(stat -c %a "$file"), not 600"
done

mkdir -p "$work/checker"
HOME="$work/checker" XDG_DATA_HOME= XDG_STATE_HOME= "$tarvelo" --check-content >"$work/check.out" 2>&1 ||
  fail "the content check failed: $(cat "$work/check.out")"
left=$(find "$work/checker" -mindepth 1)
[ -z "$left" ] || fail "--check-content wrote into the data folder: $left"

# SIGTERM and SIGINT are caught before the start does anything (here: before the data folder
# is made), and from then on SIGTERM ends the run as a quit does, never with the default's 143.
term_caught() {  # term_caught PID: whether the game (not the shell before it starts) catches SIGTERM now
  local key value mask=
  [ "$(readlink "/proc/$1/exe" 2>/dev/null)" = "$tarvelo_exe" ] || return 1
  while read -r key value; do [ "$key" = SigCgt: ] && mask=$value; done <"/proc/$1/status" 2>/dev/null
  [ -n "$mask" ] && (((16#$mask >> 14) & 1))
}
tarvelo_exe=$(readlink -f "$tarvelo")
for attempt in 1 2 3 4 5; do
  folder=$work/term$attempt
  "$tarvelo" --headless --data-dir "$folder" --scene Demo --frames 1000000 --real-time >/dev/null 2>&1 &
  pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    if term_caught "$pid"; then break; fi
    [ -e "$folder" ] && { fail "the start made the data folder before it caught SIGTERM"; break; }
  done
  kill -TERM "$pid" 2>/dev/null
  wait "$pid"
  code=$?
  [ "$code" -eq 0 ] || fail "SIGTERM during the start: exit $code"
done
exit $status
