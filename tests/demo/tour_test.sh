#!/bin/bash
# The tour plays every step and shows what the documentation shows: each picture it writes is, pixel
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
# A path that names no folder is refused before anything plays, and only the last folder of a
# path is made.
touch "$OUT/a-file"
for dir in "$OUT/a-file" "$OUT/no/such"; do
  if "$DEMO" --tour "$dir" >/dev/null 2>"$OUT/refused"; then
    echo "FAIL: --tour $dir played"
    fails=$((fails + 1))
  elif [ -e "$OUT/no" ]; then
    echo "FAIL: --tour $dir made the folders above it"
    fails=$((fails + 1))
  else
    echo "ok: --tour $dir is refused: $(cat "$OUT/refused")"
  fi
done
# On a disk that fills up, each picture the tour lists is whole, none is left in part, and the
# tour fails naming why. Needs a small file system of its own (a tmpfs, mounted as root in a
# namespace of its own); said where the machine allows none.
full_disk() {
  unshare -m bash -c '
    mount -t tmpfs -o size=48k tmpfs "$1" || exit 77
    "$2" --tour "$1" >"$3/full-written" 2>"$3/full-stderr"
    echo $? >"$3/full-status"
    for f in "$1"/*; do [ -e "$f" ] && cp "$f" "$3/full-copy-$(basename "$f")"; done
    exit 0' full "$OUT/full" "$DEMO" "$OUT"
}
mkdir -p "$OUT/full"
if command -v unshare >/dev/null && full_disk 2>/dev/null && [ -s "$OUT/full-status" ]; then
  if [ "$(cat "$OUT/full-status")" = 0 ] || ! grep -q "No space left on device" "$OUT/full-stderr"; then
    echo "FAIL: on a full disk the tour ended with $(cat "$OUT/full-status"): $(cat "$OUT/full-stderr")"
    fails=$((fails + 1))
  fi
  for copy in "$OUT"/full-copy-*; do
    [ -e "$copy" ] || continue
    name=${copy##*/full-copy-}
    if ! grep -qx "$OUT/full/$name" "$OUT/full-written"; then
      echo "FAIL: on a full disk the tour left $name, which it did not list"
      fails=$((fails + 1))
    elif [ "$(tail -c 8 "$copy" | od -An -c | tr -d ' ')" != 'IEND256B`202' ]; then
      echo "FAIL: on a full disk the tour listed $name, which is not whole"
      fails=$((fails + 1))
    fi
  done
  echo "ok: on a full disk: $(wc -l <"$OUT/full-written") pictures listed, then: $(cat "$OUT/full-stderr")"
else
  echo "note: no small file system of its own can be made here; the full disk is not tried"
fi
echo "$((checked - fails)) passed, $fails failed"
[ "$fails" = 0 ]
