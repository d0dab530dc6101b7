#!/usr/bin/env bash
# The form tool on real-world descriptions: every file of the corpus (../shared/corpus/forms
# beside the project) converts to binary and back and passes --check; --rewrite writes it again.
# Usage: kivform_corpus.sh KIVFORM CORPUS-DIR. Exit status 77 (skipped) without the corpus.
set -u
kivform=$1
dir=$2
[ -d "$dir" ] || { echo "no corpus at $dir"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
files=0 failed=0
for f in "$dir"/*.dfm "$dir"/*.lfm; do
  [ -e "$f" ] || continue
  files=$((files + 1))
  name=$(basename "$f")
  if ! "$kivform" --to binary "$f" >"$tmp/a.bin" 2>"$tmp/err" ||
    ! "$kivform" --to text "$tmp/a.bin" >"$tmp/a.txt" 2>>"$tmp/err" ||
    ! "$kivform" --to binary "$tmp/a.txt" >"$tmp/b.bin" 2>>"$tmp/err" ||
    ! cmp -s "$tmp/a.bin" "$tmp/b.bin"; then
    echo "FAIL $name: text -> binary -> text -> binary"
    cat "$tmp/err"
    failed=$((failed + 1))
    continue
  fi
  if ! "$kivform" --check "$f" >"$tmp/check" 2>"$tmp/err"; then
    echo "FAIL $name: --check"
    cat "$tmp/err"
    failed=$((failed + 1))
    continue
  fi
  if ! "$kivform" --rewrite "$f" >"$tmp/r.txt" 2>"$tmp/err" ||
    ! "$kivform" --to binary "$tmp/r.txt" >/dev/null 2>>"$tmp/err"; then
    echo "FAIL $name: --rewrite"
    cat "$tmp/err"
    failed=$((failed + 1))
    continue
  fi
  generic=$(sed -n 's/.*: read generically: //p' "$tmp/check" | wc -w)
  notes=$(grep -c ': note: ' "$tmp/check")
  echo "ok   $name: $generic classes read generically, $notes notes"
done
echo "$files files, $((files - failed)) passed, $failed failed"
[ "$files" -gt 0 ] && [ "$failed" -eq 0 ]
