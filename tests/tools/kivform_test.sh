#!/usr/bin/env bash
# The form tool as its users run it: the shipped descriptions stay byte for byte through every
# command, --check says what it read generically and what it kept, --strict makes that an error,
# and refusals say what stood where and on which line.
# Usage: kivform_test.sh KIVFORM SOURCE-DIR
set -u
kivform=$1
top=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Qt's own complaints about the session would mix with the tool's messages.
export XDG_RUNTIME_DIR=$tmp/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
failed=0
fail() {
  echo "FAIL: $*"
  failed=$((failed + 1))
}
# expect WHAT EXPECTED-STATUS EXPECTED-OUTPUT COMMAND...: stdout and stderr together
expect() {
  local what=$1 status=$2 out=$3
  shift 3
  local got rc
  got=$("$@" 2>&1)
  rc=$?
  [ "$rc" = "$status" ] || fail "$what: exit status $rc, not $status: $got"
  [ "$got" = "$out" ] || fail "$what: got
$got
expected
$out"
}

for f in "$top"/resources/*.kfm; do
  name=$(basename "$f")
  "$kivform" --to text "$f" >"$tmp/t" 2>/dev/null && cmp -s "$f" "$tmp/t" || fail "$name: --to text"
  "$kivform" --rewrite "$f" >"$tmp/r" 2>/dev/null && cmp -s "$f" "$tmp/r" || fail "$name: --rewrite"
  "$kivform" --to binary "$f" >"$tmp/b" 2>/dev/null || fail "$name: --to binary"
  "$kivform" --rewrite "$tmp/b" >"$tmp/rb" 2>/dev/null && cmp -s "$tmp/b" "$tmp/rb" ||
    fail "$name: --rewrite of the binary form"
  "$kivform" --to text "$tmp/b" >"$tmp/bt" 2>/dev/null && cmp -s "$f" "$tmp/bt" ||
    fail "$name: --to text of the binary form"
done

# The component's descriptions name only classes the tool knows; the demonstration's do not.
for f in kivhelpp.kfm kivhedit.kfm; do
  expect "$f --check --strict" 0 "" "$kivform" --check --strict "$top/resources/$f"
done
expect "kivhdem3.kfm --check --strict" 1 "$top/resources/kivhdem3.kfm: read generically: TfModeless
$top/resources/kivhdem3.kfm: note: SpeedButton1.Glyph.ResourceName (TSpeedButton): Resource QMARK not found; kept as a value" \
  "$kivform" --check --strict "$top/resources/kivhdem3.kfm"

cat >"$tmp/anyone.dfm" <<'DFM'
object Form1: TForm1
  Caption = 'x'
  object Panel1: TPanel [0]
    object Button1: TButton
      Caption = #1054#1050
      OnClick = Button1Click
      Images = ImageList1
    end
  end
end
DFM
expect "--check of anyone's form" 0 "$tmp/anyone.dfm: read generically: TForm1 TPanel
$tmp/anyone.dfm: note: Button1.Images (TButton): not a published property; kept as a value" \
  "$kivform" --check "$tmp/anyone.dfm"
# A known class writes what it was given in its own order, and what it kept after that.
expect "--rewrite of anyone's form" 0 "object Form1: TForm1
  Caption = 'x'
  object Panel1: TPanel [0]
    object Button1: TButton
      OnClick = Button1Click
      Caption = #1054#1050
      Images = ImageList1
    end
  end
end" "$kivform" --rewrite "$tmp/anyone.dfm"

printf '\xef\xbb\xbf\n{ not a form }\n' >"$tmp/bom.dfm"
expect "not a form" 1 "kivform: $tmp/bom.dfm: Invalid form description at line 2: 'object', 'inherited' or 'inline' expected, found '{'" \
  "$kivform" --to text "$tmp/bom.dfm"
printf 'object F: TForm1\n  Panels = <\n    Width = 5\n  >\nend\n' >"$tmp/coll.dfm"
expect "broken collection" 1 "kivform: $tmp/coll.dfm: Invalid form description at line 3: 'item' or '>' expected in the collection Panels, found 'Width'" \
  "$kivform" --check "$tmp/coll.dfm"
printf 'object F: TForm1\n  object A: TLabel\n  end\n  object a: TLabel\n  end\nend\n' >"$tmp/dup.dfm"
expect "a name twice" 1 "kivform: $tmp/dup.dfm: A component named a already exists (line 4)" \
  "$kivform" --check "$tmp/dup.dfm"

[ "$failed" -eq 0 ] && echo "all passed"
[ "$failed" -eq 0 ]
