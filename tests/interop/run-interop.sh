#!/usr/bin/env bash
# run-interop.sh TARVELO MONO READER FIXTURES HERE: the progress file against .NET's own reader.
#  1. The game reads .NET's files (FIXTURES/*.dat) to the lines FIXTURES/expected.txt gives, as
#     .NET's reader does (a third column says what .NET reads where the game differs; "refused"
#     is a file the game does not read).
#  2. The game writes its files (HERE/progress.play on HERE/content); .NET's reader prints for
#     each what the game's --print-progress prints, and the fresh 10-level file is .NET's own,
#     byte for byte.
set -u
tarvelo=$1 mono=$2 reader=$3 fixtures=$4 here=$5
status=0
fail() {
  echo "FAILED: $*" >&2
  status=1
}

while IFS=$'\t' read -r file want dotnet; do
  [ -n "$file" ] || continue
  [ -n "$dotnet" ] || dotnet=$want
  got=$("$tarvelo" --print-progress "$fixtures/$file" 2>/dev/null)
  code=$?
  if [ "$want" = refused ]; then
    [ $code -eq 2 ] || fail "the game reads $file (exit $code), expected it refused"
  else
    [ $code -eq 0 ] || fail "the game cannot read $file"
    [ "$got" = "$want" ] || fail "the game reads $file as \"$got\", expected \"$want\""
  fi
  theirs=$("$mono" "$reader" "$fixtures/$file" 2>/dev/null)
  [ "$theirs" = "$dotnet" ] || fail ".NET reads $file as \"$theirs\", expected \"$dotnet\""
done <"$fixtures/expected.txt"

# A file that is no progress: nothing on the output, the reason on the error output, exit 2.
out=$("$tarvelo" --print-progress "$fixtures/expected.txt" 2>/dev/null)
code=$?
why=$("$tarvelo" --print-progress "$fixtures/expected.txt" 2>&1 >/dev/null)
[ $code -eq 2 ] && [ -z "$out" ] && [ -n "$why" ] ||
  fail "--print-progress on a text file: exit $code, output \"$out\", reason \"$why\""

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$tarvelo" --headless --content "$here/content" --data-dir "$data" --script "$here/progress.play" >/dev/null ||
  fail "progress.play"
count=0
for file in "$data"/*.dat; do
  [ -e "$file" ] || continue
  count=$((count + 1))
  ours=$("$tarvelo" --print-progress "$file") || fail "the game cannot read its own $(basename "$file")"
  theirs=$("$mono" "$reader" "$file")
  [ "$theirs" = "$ours" ] || fail ".NET reads $(basename "$file") as \"$theirs\", the game as \"$ours\""
done
[ "$count" -eq 7 ] || fail "the play script left $count progress files, expected 7"
cmp -s "$data/fresh10.dat" "$fixtures/fresh10.dat" || fail "fresh10.dat differs from .NET's own file"
[ $status -eq 0 ] && echo "progress files agree with .NET's reader ($count written, $(wc -l <"$fixtures/expected.txt") read)"
exit $status
