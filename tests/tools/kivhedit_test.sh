#!/bin/bash
# The help editor's refusals on its command line, each before a window opens: exit status 1 and
# one line on standard error naming what is wrong.
# Usage: kivhedit_test.sh KIVHEDIT SOURCE_DIR
set -u
kivhedit=${1:?usage: kivhedit_test.sh KIVHEDIT SOURCE_DIR}
top=${2:?}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fails=0
fail() {
  echo "FAIL: $*" >&2
  fails=$((fails + 1))
}
expect() { # expect WHAT STATUS OUTPUT command...
  local what=$1 status=$2 out=$3
  shift 3
  local got rc
  got=$("$@" 2>&1 </dev/null)
  rc=$?
  [ "$rc" = "$status" ] || fail "$what: exit status $rc, not $status: $got"
  [ "$got" = "$out" ] || fail "$what: got
$got
expected
$out"
}

usage="usage: kivhedit FORM [COMPONENT] [--help-file FILE.hlp]
       kivhedit --help | --version"
form=$top/resources/kivhdem1.kfm
expect "no form" 1 "$usage" "$kivhedit"
expect "an option it does not know" 1 "$usage" "$kivhedit" "$form" --lint
expect "--help-file without a file" 1 "$usage" "$kivhedit" "$form" --help-file
expect "three names" 1 "$usage" "$kivhedit" "$form" KivHelp1 more
expect "a form that is not there" 1 "kivhedit: Cannot open file \"$tmp/none.kfm\": No such file or directory" \
  "$kivhedit" "$tmp/none.kfm"
expect "a help file named that is not there" 1 \
  "kivhedit: Cannot open file \"$tmp/none.hlp\": No such file or directory" \
  "$kivhedit" "$form" --help-file "$tmp/none.hlp"
printf '@topic x\n' >"$tmp/bad.hlp"
expect "a help file named that does not read" 1 \
  "kivhedit: $tmp/bad.hlp, line 1: @topic needs a context number and a title: @topic 12 Title" \
  "$kivhedit" --help-file "$tmp/bad.hlp" "$form"
expect "a component that the form does not have" 1 "kivhedit: $form has no help component named Nobody" \
  "$kivhedit" "$form" Nobody --help-file "$top/resources/kivhelpp.hlp"

[ "$fails" = 0 ] && echo "all checks passed"
[ "$fails" = 0 ]
