#!/usr/bin/env bash
# The form tool on real-world classic binary descriptions (../shared/corpus/forms-binary beside the
# project, each behind its resource header): every file converts to text and back to the same
# bytes, without its header to the same bytes after it, and in the code page of its strings,
# passes --check and --help-table, and
# --rewrite writes a classic description that reads again.
# Usage: kivform_classic_corpus.sh KIVFORM CORPUS-DIR. Exit status 77 (skipped) without the corpus.
set -u
kivform=$1
dir=$2
[ -d "$dir" ] || { echo "no corpus at $dir"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
files=0 failed=0
fail() {
  echo "FAIL $name: $*"
  cat "$tmp/err"
  failed=$((failed + 1))
}
for f in "$dir"/*.dfm; do
  [ -e "$f" ] || continue
  files=$((files + 1))
  name=$(basename "$f")
  : >"$tmp/err"
  if ! "$kivform" --to text "$f" >"$tmp/a.txt" 2>"$tmp/err" ||
    ! "$kivform" --to classic "$tmp/a.txt" >"$tmp/a.dfm" 2>>"$tmp/err"; then
    fail "classic -> text -> classic"
    continue
  fi
  if ! cmp "$f" "$tmp/a.dfm" >>"$tmp/err"; then
    fail "classic -> text -> classic is not byte for byte"
    continue
  fi
  # Without the header: the same bytes as after it, read as the same text.
  if ! "$kivform" --to classic-raw "$tmp/a.txt" >"$tmp/raw.dfm" 2>"$tmp/err" ||
    ! tail -c "$(stat -c %s "$tmp/raw.dfm")" "$f" | cmp -s - "$tmp/raw.dfm" ||
    ! "$kivform" --to text "$tmp/raw.dfm" | cmp -s - "$tmp/a.txt"; then
    fail "--to classic-raw"
    continue
  fi
  if ! "$kivform" --check "$f" >"$tmp/check" 2>"$tmp/err"; then
    fail "--check"
    continue
  fi
  if ! "$kivform" --help-table --json "$f" >/dev/null 2>"$tmp/err"; then
    fail "--help-table"
    continue
  fi
  if ! "$kivform" --rewrite "$f" >"$tmp/r.dfm" 2>"$tmp/err" ||
    [ "$(head -c 3 "$tmp/r.dfm" | od -An -tx1 | tr -d ' ')" != ff0a00 ] ||
    ! "$kivform" --to text "$tmp/r.dfm" >/dev/null 2>>"$tmp/err"; then
    fail "--rewrite"
    continue
  fi
  # In the code page their strings are in (Japanese, as SOURCES.md says): the same bytes again,
  # and --check says so.
  if ! "$kivform" --encoding cp932 --to text "$f" >"$tmp/j.txt" 2>"$tmp/err" ||
    ! "$kivform" --encoding cp932 --to classic "$tmp/j.txt" | cmp -s - "$f" ||
    ! "$kivform" --encoding cp932 --check "$f" | grep -qx "$f: read as cp932 (named)"; then
    fail "in cp932"
    continue
  fi
  generic=$(sed -n 's/.*: read generically: //p' "$tmp/check" | wc -w)
  notes=$(grep -c ': note: ' "$tmp/check")
  echo "ok   $name: byte for byte; $generic classes read generically, $notes notes"
done
echo "$files files, $((files - failed)) passed, $failed failed"
[ "$files" -gt 0 ] && [ "$failed" -eq 0 ]
