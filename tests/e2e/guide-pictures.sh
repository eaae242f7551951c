#!/usr/bin/env bash
# guide-pictures.sh SOURCE: every picture docs/guide.md and the README show is listed in
# docs/pictures.txt, and its window play script takes that screenshot, so each one can be made
# again from the script the tests run.
set -u
src=$1
status=0
list=$src/docs/pictures.txt
for doc in "$src/docs/guide.md" "$src/README.md"; do
  for picture in $(grep -o '([a-z/]*[a-z0-9-]*\.png)' "$doc" | tr -d '()' | xargs -r -n1 basename | sort -u); do
    line=$(grep -v '^#' "$list" | awk -v p="$picture" '$1 == p')
    if [ -z "$line" ]; then
      echo "FAIL: $(basename "$doc") shows $picture, which docs/pictures.txt does not list" >&2
      status=1
      continue
    fi
    read -r _ script shot <<<"$line"
    if [ "$shot" = "-" ]; then
      grep -q "$picture" "$src/tests/e2e/$script" ||
        { echo "FAIL: $script does not make $picture" >&2; status=1; }
    else
      grep -qx "screenshot $shot" "$src/tests/e2e/$script" ||
        { echo "FAIL: $script takes no screenshot $shot (for $picture)" >&2; status=1; }
    fi
    [ -f "$src/docs/$picture" ] || { echo "FAIL: docs/$picture is missing" >&2; status=1; }
  done
done
exit $status
