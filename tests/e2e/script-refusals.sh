#!/usr/bin/env bash
# script-refusals.sh TARVELO: play scripts that cannot be read, and lines that would never end,
# are refused at once with exit code 2 and a message: a device, a pipe, a file whose reading
# fails, more than the cap; seconds beyond the bound; an axis no device or layer has.
set -u
tarvelo=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
expect_refused() {  # expect_refused WHAT WANTED-TEXT OPTIONS...
  local what=$1 text=$2
  shift 2
  timeout 20 "$tarvelo" --headless --data-dir "$work/data" --scene Demo "$@" >"$work/out" 2>&1
  local code=$?
  if [ "$code" -ne 2 ] || ! grep -qF -- "$text" "$work/out"; then
    echo "$what: exit $code, expected 2 saying \"$text\":" >&2
    head -c 2000 "$work/out" >&2
    status=1
  fi
}
mkfifo "$work/pipe.play"
head -c $((5 * 1024 * 1024)) /dev/zero | tr '\0' '#' >"$work/huge.play"
expect_refused "a device" "a device, not a file" --script /dev/zero
expect_refused "a pipe" "a pipe, not a file" --script "$work/pipe.play"
expect_refused "a read error" "cannot read play script" --script /proc/self/mem
expect_refused "a script over the cap" "more than 4 MB" --script "$work/huge.play"
for line in "wait 3e38" "wait-real 3601" "hold a 1e9" "monkey 3e38" "wait -1"; do
  printf '%s\n' "$line" >"$work/line.play"
  expect_refused "$line" "(0 to 3600)" --script "$work/line.play"
done
printf 'axis Nope 1\n' >"$work/axis.play"
expect_refused "axis Nope" '"Nope" is not an axis' --script "$work/axis.play"
printf 'wait 1\naxis Horizontal 1\naxis Horizontal off\n' >"$work/fine.play"
"$tarvelo" --headless --data-dir "$work/data" --scene Demo --script "$work/fine.play" >"$work/out" 2>&1 ||
  { echo "a script within the bounds failed: $(cat "$work/out")" >&2; status=1; }
exit $status
