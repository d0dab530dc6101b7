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

usage="usage: kivhedit FORM [COMPONENT] [--help-file FILE.hlp] [--help-code-page NAME]
                [--encoding NAME]
       kivhedit --help | --version
  --help-code-page: the code page (cp1251, cp932, ...) of the help texts where
  the help component names none (default cp1252); the table is then saved naming it
  --encoding: the code page of the description's own 8-bit strings, where it
  does not say (its Font.Charset)"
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
expect "--help-code-page without a name" 1 "$usage" "$kivhedit" "$form" --help-code-page
expect "a code page that there is none of" 1 "kivhedit: --help-code-page: Unknown code page 'cp9999'" \
  "$kivhedit" "$form" --help-code-page cp9999
expect "an encoding that there is none of" 1 "kivhedit: --encoding: Unknown code page 'cp9999'" \
  "$kivhedit" "$form" --encoding cp9999
# A description UTF-8 but for one byte is refused where it breaks, unless its code page is named
# (then it opens: the component's name is what is refused here).
printf 'object F: TForm\n  Caption = %s\n  object KivHelp1: TKivHelp\n  end\nend\n' "'Ма$(printf '\xe9')ив'" >"$tmp/mixed.kfm"
expect "a description UTF-8 but for a byte" 1 \
  "kivhedit: $tmp/mixed.kfm: Invalid form description at line 2: byte 34 (0xE9) is not UTF-8, in a description that is UTF-8 elsewhere" \
  "$kivhedit" "$tmp/mixed.kfm"
expect "... in its code page, named" 1 "kivhedit: $tmp/mixed.kfm has no help component named Nobody" \
  "$kivhedit" "$tmp/mixed.kfm" Nobody --encoding cp1251
printf 'object F: TForm\n  object KivHelp1: TKivHelp\n    CodePage = %s\n  end\nend\n' "'koi9'" >"$tmp/bad.kfm"
expect "a form naming a code page that there is none of" 1 \
  "kivhedit: $tmp/bad.kfm: Error reading KivHelp1.CodePage: Unknown code page 'koi9' (line 3)" \
  "$kivhedit" "$tmp/bad.kfm"
expect "a component that the form does not have" 1 "kivhedit: $form has no help component named Nobody" \
  "$kivhedit" "$form" Nobody --help-file "$top/resources/kivhelpp.hlp"

[ "$fails" = 0 ] && echo "all checks passed"
[ "$fails" = 0 ]
