#!/bin/bash
# What a program says of itself: --version gives its name and the project's version, --help its
# usage, both on standard output with status 0; its manual page reads without a warning from
# either formatter, carries the same version, and describes every option the usage names.
# Usage: program_face_test.sh PROGRAM VERSION PAGE.1
set -u
program=${1:?usage: program_face_test.sh PROGRAM VERSION PAGE.1}
version=${2:?}
page=${3:?}
name=$(basename "$program")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fails=0
fail() {
  echo "FAIL: $*" >&2
  fails=$((fails + 1))
}

for opt in --version --help; do
  "$program" "$opt" >"$tmp/out" 2>"$tmp/err" </dev/null
  rc=$?
  [ "$rc" -eq 0 ] || fail "$name $opt: exit status $rc"
  [ -s "$tmp/err" ] && fail "$name $opt wrote to standard error: $(cat "$tmp/err")"
  cp "$tmp/out" "$tmp/$opt"
done
[ "$(cat "$tmp/--version")" = "$name $version" ] ||
  fail "$name --version said '$(cat "$tmp/--version")', not '$name $version'"
head -n1 "$tmp/--help" | grep -q "^usage: $name " || fail "$name --help said: $(cat "$tmp/--help")"

for p in "$page" "$page.gz"; do
  [ -s "$p" ] || fail "no $p"
done
lint=$(mandoc -T lint "$page" 2>&1) || fail "mandoc -T lint failed on $page: $lint"
[ -z "$lint" ] || fail "mandoc -T lint: $lint"
warnings=$(man --warnings -l "$page.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man --warnings: $warnings"
lexgrog "$page.gz" | grep -qF ": \"$name - " || fail "lexgrog finds no NAME line: $(lexgrog "$page.gz")"
grep -q "^\.TH .*\"KivHelp $version\"" "$page" || fail "the page's title line names another version"

# Each option of the usage, as the formatted page shows it (wide, so nothing is hyphenated).
MANWIDTH=1000 man -P cat -l "$page.gz" >"$tmp/page.txt" 2>/dev/null
options=$(grep -oE '(^|[ [|])--?[a-z][a-z-]*' "$tmp/--help" | grep -oE -- '--?[a-z][a-z-]*' | sort -u)
[ -n "$options" ] || fail "no options found in the usage"
for opt in $options; do
  grep -qE -- "(^|[^a-z-])$opt([^a-z-]|$)" "$tmp/page.txt" || fail "the page does not mention $opt"
done

if [ "$fails" -ne 0 ]; then
  echo "$name: $fails failed"
  exit 1
fi
echo "$name: --version, --help and the manual page: all passed ($(echo "$options" | wc -w) options)"
