#!/bin/bash
# The tour under valgrind's memcheck, by the command docs/performance.md gives: no error, no leak
# but what bench/valgrind.supp leaves to the libraries beneath, and the same pictures as without.
# Usage: tour_valgrind.sh KIVHDEMO SOURCE OUT
set -u
DEMO=${1:?usage: tour_valgrind.sh KIVHDEMO SOURCE OUT}
SRC=${2:?usage: tour_valgrind.sh KIVHDEMO SOURCE OUT}
OUT=${3:?usage: tour_valgrind.sh KIVHDEMO SOURCE OUT}
command -v valgrind >/dev/null || { echo "SKIP: valgrind is not installed"; exit 77; }
command -v compare >/dev/null || { echo "SKIP: ImageMagick's compare is not installed"; exit 77; }
rm -rf "$OUT"
mkdir -p "$OUT"
if ! env -u XDG_RUNTIME_DIR valgrind --error-exitcode=1 --leak-check=full \
  --show-leak-kinds=definite --errors-for-leak-kinds=definite \
  --suppressions="$SRC/bench/valgrind.supp" "$DEMO" --tour "$OUT/tour" >"$OUT/written" \
  2>"$OUT/valgrind.log"; then
  cat "$OUT/valgrind.log"
  echo "FAIL: the tour under valgrind ended with an error"
  exit 1
fi
fails=0
for want in "$SRC"/docs/tour/*.png; do
  name=$(basename "$want")
  differ=$(compare -metric AE "$want" "$OUT/tour/$name" "$OUT/diff-$name" 2>&1)
  if [ "$differ" = 0 ]; then
    echo "ok: $name"
  else
    echo "FAIL: $name: $differ (the tour's picture and the differences in $OUT)"
    fails=$((fails + 1))
  fi
done
grep -E "ERROR SUMMARY|definitely lost|suppressed:" "$OUT/valgrind.log"
[ "$fails" = 0 ]
