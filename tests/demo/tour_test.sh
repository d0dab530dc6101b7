#!/bin/bash
# The tour plays every step and shows what the README shows: each picture it writes is, pixel
# for pixel, the one of that name in the folder given, and none is missing.
# Usage: tour_test.sh KIVHDEMO PICTURES OUT   (QT_SCALE_FACTOR as the pictures were made)
set -u
DEMO=${1:?usage: tour_test.sh KIVHDEMO PICTURES OUT}
WANT=${2:?usage: tour_test.sh KIVHDEMO PICTURES OUT}
OUT=${3:?usage: tour_test.sh KIVHDEMO PICTURES OUT}
command -v compare >/dev/null || { echo "SKIP: ImageMagick's compare is not installed"; exit 77; }
rm -rf "$OUT"
mkdir -p "$OUT"
# Played where the session has no runtime folder (a container, a CI machine), as anywhere it
# says nothing on standard error.
if ! env -u XDG_RUNTIME_DIR "$DEMO" --tour "$OUT" >"$OUT/written" 2>"$OUT/stderr"; then
  cat "$OUT/stderr"
  echo "FAIL: the tour did not play to its end"
  exit 1
fi
fails=0 checked=0
if [ -s "$OUT/stderr" ]; then
  echo "FAIL: the tour said on standard error:"
  sed 's/^/  /' "$OUT/stderr"
  fails=1
fi
for want in "$WANT"/*.png; do
  name=$(basename "$want")
  checked=$((checked + 1))
  if [ ! -f "$OUT/$name" ]; then
    echo "FAIL: the tour wrote no $name"
    fails=$((fails + 1))
    continue
  fi
  differ=$(compare -metric AE "$want" "$OUT/$name" "$OUT/diff-$name" 2>&1)
  if [ "$differ" = 0 ]; then
    echo "ok: $name"
  else
    echo "FAIL: $name: $differ pixels differ (the tour's picture and the differences in $OUT)"
    fails=$((fails + 1))
  fi
done
[ "$checked" -gt 0 ] || { echo "FAIL: no pictures in $WANT"; exit 1; }
[ "$(wc -l <"$OUT/written")" = "$checked" ] ||
  { echo "FAIL: the tour wrote $(wc -l <"$OUT/written") pictures, not $checked"; fails=$((fails + 1)); }
echo "$((checked - fails)) passed, $fails failed"
[ "$fails" = 0 ]
