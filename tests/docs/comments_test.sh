#!/bin/bash
# The API reference's reading of comments: Doxygen, with the reference's own settings and filter
# over comments.h, reports exactly the names there that begin with "Undocumented", and fails.
# Usage: comments_test.sh DOXYGEN DOXYFILE FIXTURE
set -u
doxygen=${1:?usage: comments_test.sh DOXYGEN DOXYFILE FIXTURE}
doxyfile=${2:?}
fixture=${3:?}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fails=0
fail() {
  echo "FAIL: $*" >&2
  fails=$((fails + 1))
}

"$doxygen" "$doxyfile" >"$tmp/out" 2>"$tmp/err"
[ $? -ne 0 ] || fail "doxygen passed a header with undocumented names"
grep -v "is not documented" "$tmp/err" | grep . && fail "doxygen reported more than undocumented names"
# "Member Name(...) (function) of ...", "Compound fixture::Name": the names reported.
sed -n 's/.*: \(warning\|error\): \(Member\|Compound\) \([A-Za-z_:]*\).* is not documented\./\3/p' \
  "$tmp/err" | sed 's/.*:://' | sort -u >"$tmp/reported"
grep -v '^ *//' "$fixture" | grep -o '\bUndocumented[A-Za-z]*' | sort -u >"$tmp/expected"
diff "$tmp/expected" "$tmp/reported" >"$tmp/diff" ||
  fail "undocumented names: < expected only, > reported only:
$(cat "$tmp/diff")"
[ "$fails" -eq 0 ] && echo "comments_test: $(wc -l <"$tmp/expected") undocumented names, as expected"
exit $((fails > 0))
