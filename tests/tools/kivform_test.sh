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
# Under the leak checker, gettext's own leaks (when a PO file is read) are suppressed without a
# table of them in the tool's messages.
export LSAN_OPTIONS=${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0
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

# The classic binary form, behind the resource header of older programs' form files and without
# it: the same text back, and --rewrite writes each as it came.
for f in "$top"/resources/*.kfm; do
  name=$(basename "$f")
  "$kivform" --to classic "$f" >"$tmp/c" 2>/dev/null || fail "$name: --to classic"
  "$kivform" --to classic-raw "$f" >"$tmp/cr" 2>/dev/null || fail "$name: --to classic-raw"
  [ "$(head -c 3 "$tmp/c" | od -An -tx1 | tr -d ' ')" = ff0a00 ] &&
    [ "$(head -c 4 "$tmp/cr")" = TPF0 ] && tail -c "$(stat -c %s "$tmp/cr")" "$tmp/c" | cmp -s - "$tmp/cr" ||
    fail "$name: the classic form's header"
  for c in "$tmp/c" "$tmp/cr"; do
    "$kivform" --to text "$c" >"$tmp/ct" 2>/dev/null && cmp -s "$f" "$tmp/ct" ||
      fail "$name: --to text of the classic form"
    "$kivform" --rewrite "$c" >"$tmp/rc" 2>/dev/null && cmp -s "$c" "$tmp/rc" ||
      fail "$name: --rewrite of the classic form"
  done
done
"$kivform" --to classic "$top/resources/kivhdem1.kfm" >"$tmp/c"
head -c 40 "$tmp/c" >"$tmp/cut.dfm"
expect "a cut classic description" 1 "kivform: $tmp/cut.dfm: Invalid form description at byte 12: the resource header gives $(($(stat -c %s "$tmp/c") - 16)) bytes, 24 follow it" \
  "$kivform" --check "$tmp/cut.dfm"
tail -c +17 "$tmp/c" | head -c 40 >"$tmp/cut.dfm"
expect "a cut classic description without its header" 1 "kivform: $tmp/cut.dfm: Invalid form description at byte 40: unexpected end of data" \
  "$kivform" --to text "$tmp/cut.dfm"
expect "--to an unknown form" 1 "$("$kivform" 2>&1)" "$kivform" --to tpf0 "$top/resources/kivhdem1.kfm"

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
expect "--check of anyone's form" 0 "$tmp/anyone.dfm: read as UTF-8
$tmp/anyone.dfm: read generically: TForm1 TPanel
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
# A class the tool does not know may own what it encloses: a part of the same name in each of
# two grids is each grid's, and every verb takes the form.
cat >"$tmp/grids.dfm" <<'DFM'
object Form1: TForm1
  object Grid1: TDBGridEh
    object RowDetailData: TRowDetailPanelControlEh
      object Label1: TLabel
        Caption = 'One'
      end
    end
  end
  object Grid2: TDBGridEh
    object RowDetailData: TRowDetailPanelControlEh
    end
  end
end
DFM
expect "--check of a part in each grid" 0 "$tmp/grids.dfm: read as UTF-8
$tmp/grids.dfm: read generically: TForm1 TDBGridEh TRowDetailPanelControlEh" \
  "$kivform" --check "$tmp/grids.dfm"
expect "--rewrite of a part in each grid" 0 "$(cat "$tmp/grids.dfm")" "$kivform" --rewrite "$tmp/grids.dfm"
# What a refusal quotes shows control characters escaped: nothing cuts the message short or
# reaches the terminal. Each of CR LF, LF and CR ends one line.
printf 'object F: TForm1\n  Caption = \0\nend\n' >"$tmp/nul.dfm"
expect "a NUL" 1 "kivform: $tmp/nul.dfm: Invalid form description at line 2: a value of Caption expected, found '\\x00'" \
  "$kivform" --check "$tmp/nul.dfm"
printf 'object F: TForm1\r  Tag = 1\r\n  \033[2J = 1\rend\r' >"$tmp/esc.dfm"
expect "an escape in a file of CR line ends" 1 "kivform: $tmp/esc.dfm: Invalid form description at line 3: a property name expected, found '\\x1B'" \
  "$kivform" --check "$tmp/esc.dfm"
printf 'object F: TForm1\n  Glyph.Data = {0A0B\nend\n' >"$tmp/brace.dfm"
expect "a binary value without its '}'" 1 "kivform: $tmp/brace.dfm: Invalid form description at line 3: '}' expected to close the binary value of Glyph.Data, found 'end'" \
  "$kivform" --check "$tmp/brace.dfm"
# UTF-16 with its byte order mark, either way round, and a Ctrl-Z at the end as old editors
# wrote it, read as the same description.
for order in LE BE; do
  { [ $order = LE ] && printf '\xff\xfe' || printf '\xfe\xff'
    printf "object Form1: TForm1\r\n  Caption = 'Gr\xc3\xbc\xc3\x9fe'\r\nend\r\n\x1a" | iconv -f UTF-8 -t UTF-16$order
  } >"$tmp/utf16$order.dfm"
  expect "UTF-16$order" 0 "object Form1: TForm1
  Caption = 'Gr'#252#223'e'
end" "$kivform" --to text "$tmp/utf16$order.dfm"
done
head -c -1 "$tmp/utf16LE.dfm" >"$tmp/odd.dfm"
expect "UTF-16 of an odd number of bytes" 1 "kivform: $tmp/odd.dfm: Invalid form description at line 4: a UTF-16 text description with an odd number of bytes ($(wc -c <"$tmp/odd.dfm"))" \
  "$kivform" --check "$tmp/odd.dfm"

# Help tables: for people, as JSON and back, as a help author runs them.
hlp=$top/resources/kivhelpp.hlp
for f in kivhdem1.kfm kivhdem2.kfm kivhdem3.kfm; do
  cp "$top/resources/$f" "$tmp/$f"
  "$kivform" --to binary "$tmp/$f" >"$tmp/$f.bin"
  "$kivform" --to classic "$tmp/$f" >"$tmp/$f.dfm"
  for d in "$tmp/$f" "$tmp/$f.bin" "$tmp/$f.dfm"; do
    cp "$d" "$tmp/original"
    "$kivform" --help-table --json "$d" >"$tmp/table.json" || fail "$d: --help-table --json"
    # In place, the same tables leave the file as it was.
    "$kivform" --set-help-table "$d" "$tmp/table.json" && cmp -s "$d" "$tmp/original" ||
      fail "$d: --set-help-table of its own tables changed it"
    "$kivform" --set-help-table "$d" "$tmp/table.json" -o "$tmp/same" && cmp -s "$d" "$tmp/same" ||
      fail "$d: --set-help-table -o of its own tables"
  done
  cmp -s "$tmp/$f" "$top/resources/$f" || fail "$f: changed in place"
  expect "$f --lint" 0 "$("$kivform" --lint "$tmp/$f" --help-file "$hlp")" \
    "$kivform" --lint "$tmp/$f" --help-file "$hlp"
done
expect "kivhdem2.kfm --lint" 0 "$tmp/kivhdem2.kfm: ModalDialog/KivHelp1: Bevel1: note: gets no help, neither its own nor from a control around it" \
  "$kivform" --lint "$tmp/kivhdem2.kfm" --help-file "$hlp"
"$kivform" --help-table "$tmp/kivhdem3.kfm" >"$tmp/people" || fail "--help-table"
head -5 "$tmp/people" >"$tmp/people5"
printf 'fModeless/KivHelp1: 4 entries\n\nButton1  context id 0\n  | This button closes this modeless window\n\n' |
  cmp -s - "$tmp/people5" || fail "--help-table: $(cat "$tmp/people5")"

# A frame's own table beside its form's, and another program's descendant of the component:
# every verb finds the same tables by the same paths.
cat >"$tmp/framed.kfm" <<'FORM'
object Dialog: TDialog
  object KivHelp1: TMyHelp
    HelpText.Strings = (
      'OK')
  end
  inline Frame1: TFrame1
    object KivHelp1: TKivHelp
      HelpText.Strings = (
        'Edit1')
    end
  end
end
FORM
printf '{"Dialog/KivHelp1": [{"name": "OK", "text": "Ok"}], "Frame1/KivHelp1": [{"name": "Edit1", "text": "Ed"}]}' >"$tmp/framed.json"
expect "--set-help-table by paths" 0 "" "$kivform" --set-help-table "$tmp/framed.kfm" "$tmp/framed.json"
paths=$("$kivform" --help-table "$tmp/framed.kfm" | grep ' entr')
[ "$paths" = $'Dialog/KivHelp1: 1 entry\nDialog/Frame1/KivHelp1: 1 entry' ] || fail "--help-table of frames: $paths"
json=$("$kivform" --help-table --json "$tmp/framed.kfm" | grep -o '"[A-Za-z0-9/]*": \[' | tr '\n' ' ')
[ "$json" = '"Dialog/KivHelp1": [ "Dialog/Frame1/KivHelp1": [ ' ] || fail "--help-table --json of frames: $json"
contexts=$("$kivform" --po "$tmp/framed.kfm" | grep '^msgctxt' | tr '\n' ' ')
[ "$contexts" = 'msgctxt "Dialog/KivHelp1/OK" msgctxt "Dialog/Frame1/KivHelp1/Edit1" ' ] ||
  fail "--po of frames: $contexts"
lint=$("$kivform" --lint "$tmp/framed.kfm" | cut -d: -f2-3 | sort -u | tr '\n' ' ')
[ "$lint" = ' Dialog/Frame1/KivHelp1: Edit1  Dialog/KivHelp1: OK ' ] || fail "--lint of frames: $lint"

# Changing a text and a context id changes only the table's lines, and the checker sees it.
"$kivform" --help-table --json "$tmp/kivhdem3.kfm" |
  sed 's/"This button closes this modeless window"/"Schlie\xc3\x9ft das \xe2\x80\x9eFenster\xe2\x80\x9c"/; 0,/"contextId": 0/s//"contextId": 1234/' \
    >"$tmp/new.json"
expect "--set-help-table -o" 0 "" "$kivform" --set-help-table "$tmp/kivhdem3.kfm" "$tmp/new.json" -o "$tmp/new.kfm"
diff "$tmp/kivhdem3.kfm" "$tmp/new.kfm" | grep '^[<>]' | grep -qv '^[<>]       [0-9A-F]*}\?$' &&
  fail "--set-help-table changed more than the HelpData lines"
"$kivform" --help-table "$tmp/new.kfm" | sed -n 3,4p >"$tmp/people2"
printf 'Button1  context id 1234\n  | Schlie\xc3\x9ft das \xe2\x80\x9eFenster\xe2\x80\x9c\n' | cmp -s - "$tmp/people2" ||
  fail "--help-table after the change: $(cat "$tmp/people2")"
# The shorter text with a topic now has a "more" line, which its box is too narrow for.
cut='fModeless/KivHelp1: Button1: note: its popup cuts 6 pixels off its "more" line: a longer text shows it whole'
expect "--lint of the change" 1 "$tmp/new.kfm: fModeless/KivHelp1: Button1: error: context id 1234 has no topic in the help file
$tmp/new.kfm: $cut" \
  "$kivform" --lint "$tmp/new.kfm" --help-file "$hlp"
expect "--lint without the help file" 0 "$tmp/new.kfm: $cut" "$kivform" --lint "$tmp/new.kfm"
# In the classic form, the same change gives the classic form of the changed text.
expect "--set-help-table of the classic form" 0 "" \
  "$kivform" --set-help-table "$tmp/kivhdem3.kfm.dfm" "$tmp/new.json" -o "$tmp/new.dfm"
"$kivform" --to classic "$tmp/new.kfm" | cmp -s - "$tmp/new.dfm" ||
  fail "--set-help-table of the classic form: not the classic form of the text changed"

# Through a symbolic link, in place and with -o: the link stays a link and the file it names
# (in another folder, named relatively) takes the change, with its permissions.
mkdir "$tmp/real"
cp "$tmp/kivhdem3.kfm" "$tmp/real/form.kfm"
chmod 640 "$tmp/real/form.kfm"
ln -s real/form.kfm "$tmp/link.kfm"
expect "--set-help-table through a link" 0 "" "$kivform" --set-help-table "$tmp/link.kfm" "$tmp/new.json"
[ -L "$tmp/link.kfm" ] || fail "--set-help-table made the link a plain file"
cmp -s "$tmp/real/form.kfm" "$tmp/new.kfm" || fail "--set-help-table left the link's file unchanged"
[ "$(stat -c %a "$tmp/real/form.kfm")" = 640 ] || fail "--set-help-table changed the permissions"
cp "$tmp/kivhdem3.kfm" "$tmp/real/form.kfm"
expect "--set-help-table -o a link" 0 "" \
  "$kivform" --set-help-table "$tmp/kivhdem3.kfm" "$tmp/new.json" -o "$tmp/link.kfm"
[ -L "$tmp/link.kfm" ] && cmp -s "$tmp/real/form.kfm" "$tmp/new.kfm" || fail "-o a link"
[ -z "$(find "$tmp" -name '*.kiv-*')" ] || fail "a temporary file was left beside a link's file"

# Output that cannot be written all is an error, whatever the verb (a short write to a full
# device leaves nothing for the flush to report).
if [ -w /dev/full ]; then
  for verb in "--to text" "--to binary" "--to classic" "--rewrite" "--po" "--help-table" "--help-table --json"; do
    # shellcheck disable=SC2086
    expect "$verb to a full device" 1 "kivform: $tmp/kivhdem1.kfm: Stream write error" \
      sh -c "\"\$0\" $verb \"\$1\" >/dev/full" "$kivform" "$tmp/kivhdem1.kfm"
  done
else
  echo "note: no /dev/full here; the writes to a full device are not tried"
fi

# Refusals name the place and write nothing: the file stays, no temporary file is left.
cp "$tmp/kivhdem3.kfm" "$tmp/keep.kfm"
refuse() {
  local what=$1 json=$2 out=$3
  printf '%s' "$json" >"$tmp/bad.json"
  expect "$what" 1 "$out" "$kivform" --set-help-table "$tmp/keep.kfm" "$tmp/bad.json"
  cmp -s "$tmp/keep.kfm" "$tmp/kivhdem3.kfm" || fail "$what: the file changed"
  [ -z "$(find "$tmp" -name '*.kiv-*')" ] || fail "$what: a temporary file was left"
}
refuse "bad JSON" '{"KivHelp1": [' "kivform: $tmp/bad.json: not JSON: parse error at line 1, column 15: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"
refuse "a missing component" '{"KivHelp2": []}' "kivform: $tmp/bad.json: KivHelp2: the description has no help component of this name"
refuse "a context id out of range" '{"KivHelp1": [{"name": "Button1", "contextId": 4294967296}]}' \
  "kivform: $tmp/bad.json: KivHelp1, entry 1 (Button1): \"contextId\" is 4294967296, not a whole number from -2147483648 to 2147483647"
refuse "a character the code page lacks" '{"KivHelp1": [{"name": "Memo1", "text": "\u041f"}]}' \
  "kivform: $tmp/bad.json: KivHelp1, entry 1 (Memo1): the text has 'П' (U+041F), which the Western code page (cp1252) cannot hold"
printf '{"KivHelp1": [{"name": "Memo1", "text": "%s"}]}' "$(head -c 70000 /dev/zero | tr '\0' x)" >"$tmp/long.json"
expect "a text too long" 1 "kivform: $tmp/long.json: KivHelp1, entry 1 (Memo1): the text is 70000 bytes long, too long to store (at most 65534)" \
  "$kivform" --set-help-table "$tmp/keep.kfm" "$tmp/long.json"
expect "an unwritable output" 1 "kivform: $tmp/no/such/dir/out.kfm: Cannot create a temporary file beside it: No such file or directory" \
  "$kivform" --set-help-table "$tmp/keep.kfm" "$tmp/table.json" -o "$tmp/no/such/dir/out.kfm"
expect "a help file that does not read" 1 "kivform: $tmp/bad.json, line 1: text before the first topic (a topic begins with a line \"@topic\")" \
  "$kivform" --lint "$tmp/keep.kfm" --help-file "$tmp/bad.json"
expect "no such form" 1 "kivform: Cannot open file \"$tmp/none.kfm\": No such file or directory" \
  "$kivform" --help-table "$tmp/none.kfm"
# Refused before anything is read: neither file exists.
for verb in --set-help-table --apply-po; do
  expect "$verb -o ''" 1 "kivform: -o: an empty output file name" \
    "$kivform" $verb "$tmp/none.kfm" "$tmp/none.other" -o ""
done

# Every file the tool reads, whatever its kind, is refused at once with its name and why when it is
# no regular file or larger than its kind's limit (a hang shows as timeout's status 124); a file of
# exactly the limit is read as the same file without the padding is.
mkdir "$tmp/folder"
mkfifo "$tmp/fifo"
printf '@topic 1 One\nA topic.\n' >"$tmp/small.hlp"
printf 'msgid ""\nmsgstr "Content-Type: text/plain; charset=UTF-8\\n"\n' >"$tmp/small.po"
cp "$top/resources/kivhelpp.kfm" "$tmp/small.form"
cp "$tmp/table.json" "$tmp/small.json"
# read_as KIND FILE: the tool reading FILE as a file of that kind
read_as() {
  case $1 in
  form) timeout 20 "$kivform" --check "$2" ;;
  json) timeout 20 "$kivform" --set-help-table "$tmp/keep.kfm" "$2" -o "$tmp/unread.kfm" ;;
  po) timeout 20 "$kivform" --apply-po "$tmp/keep.kfm" "$2" -o "$tmp/unread.kfm" ;;
  hlp) timeout 20 "$kivform" --lint "$tmp/keep.kfm" --help-file "$2" ;;
  esac
}
limit_of() { [ $1 = form ] && echo $((64 << 20)) || echo $((16 << 20)); }
for kind in form json po hlp; do
  limit=$(limit_of $kind)
  truncate -s $((limit + 1)) "$tmp/over.$kind"
  for c in "folder|it is a folder" "fifo|it is a named pipe (FIFO)" "/dev/zero|it is a device" \
    "over.$kind|it is larger than $((limit >> 20)) MiB"; do
    f=${c%%|*}
    [ "$f" = /dev/zero ] || f=$tmp/$f
    expect "$kind: ${c%%|*}" 1 "kivform: Cannot open file \"$f\": ${c#*|}" read_as $kind "$f"
  done
done
[ ! -e "$tmp/unread.kfm" ] || fail "a file that was not read made an output"
for kind in form json po hlp; do
  f=$tmp/small.$kind
  small=$(read_as $kind "$f" 2>&1; echo "status $?")
  head -c $(($(limit_of $kind) - $(stat -c %s "$f"))) /dev/zero | tr '\0' '\n' >>"$f"
  padded=$(read_as $kind "$f" 2>&1; echo "status $?")
  [ "${small##*status }" = 0 ] && [ "$padded" = "$small" ] ||
    fail "$kind: a file of exactly the limit: got
$padded
expected
$small"
done

# A table in cp1251 ("Массив"), named by its component or given by --help-code-page: the JSON
# holds UTF-8 and gives the bytes back; a changed table of a component that names none is written
# naming the code page given; bytes that the code page has no character for are an error of the
# checker, at their offset, and refused by the JSON.
cat >"$tmp/ru.kfm" <<'KFM'
object Form1: TForm
  object bArr: TButton
  end
  object KivHelp1: TKivHelp
    CodePage = 'cp1251'
    HelpText.Strings = (
      'bArr')
    HelpText.HelpData = {
      01000100000700CCE0F1F1E8E2000100000000}
  end
end
KFM
grep -v CodePage "$tmp/ru.kfm" >"$tmp/ru-plain.kfm"
ru_json='{
  "Form1/KivHelp1": {
    "codePage": "cp1251",
    "entries": [
      {
        "name": "bArr",
        "contextId": 0,
        "text": "Массив"
      }
    ]
  }
}'
expect "--help-table --json in the component's code page" 0 "$ru_json" "$kivform" --help-table --json "$tmp/ru.kfm"
"$kivform" --help-table --json "$tmp/ru.kfm" >"$tmp/ru.json"
expect "--set-help-table in the component's code page" 0 "" \
  "$kivform" --set-help-table "$tmp/ru-plain.kfm" "$tmp/ru.json" -o "$tmp/ru-set.kfm"
cmp -s "$tmp/ru.kfm" "$tmp/ru-set.kfm" || fail "--set-help-table of a codePage: $(cat "$tmp/ru-set.kfm")"
expect "--help-table with --help-code-page" 0 "Form1/KivHelp1: 1 entry

bArr  context id 0
  | Массив" "$kivform" --help-table --help-code-page=cp1251 "$tmp/ru-plain.kfm"
expect "--help-table without it: the Western code page" 0 "Form1/KivHelp1: 1 entry

bArr  context id 0
  | Ìàññèâ" "$kivform" --help-table "$tmp/ru-plain.kfm"
printf '{"Form1/KivHelp1": [{"name": "bArr", "text": "Массивы"}]}' >"$tmp/ru2.json"
expect "--set-help-table with --help-code-page" 0 "" \
  "$kivform" --set-help-table "$tmp/ru-plain.kfm" "$tmp/ru2.json" -o "$tmp/ru2.kfm" --help-code-page cp1251
sed 's/CCE0F1F1E8E2000100000000/CCE0F1F1E8E2FB000100000000/; s/0700CCE0/0800CCE0/' "$tmp/ru.kfm" |
  cmp -s - "$tmp/ru2.kfm" || fail "--set-help-table with --help-code-page: $(cat "$tmp/ru2.kfm")"
expect "an encoding that there is none of" 1 "kivform: --encoding: Unknown code page 'cp9999'" \
  "$kivform" --encoding cp9999 --check "$tmp/ru.kfm"
expect "an encoding without its name" 1 "kivform: --encoding: the code page's name is missing" \
  "$kivform" --check "$tmp/ru.kfm" --encoding
expect "a code page that there is none of" 1 "kivform: --help-code-page: Unknown code page 'cp9999'" \
  "$kivform" --help-table --help-code-page cp9999 "$tmp/ru-plain.kfm"
expect "--help-code-page without a name" 1 "kivform: --help-code-page: the code page's name is missing" \
  "$kivform" --help-table "$tmp/ru-plain.kfm" --help-code-page
"$kivform" --to text --help-code-page cp1251 "$tmp/ru.kfm" >/dev/null 2>&1 &&
  fail "--help-code-page taken by --to"
sed "s/cp1251/koi9/" "$tmp/ru.kfm" >"$tmp/koi9.kfm"
expect "a form naming a code page that there is none of" 1 \
  "kivform: $tmp/koi9.kfm: Form1/KivHelp1: CodePage: Unknown code page 'koi9'" "$kivform" --help-table "$tmp/koi9.kfm"
sed "s/cp1251/cp932/; s/0700CCE0F1F1E8E2/0400837D83/" "$tmp/ru.kfm" >"$tmp/cut.kfm"
expect "--lint of a cut character" 1 "$tmp/cut.kfm: Form1/KivHelp1: bArr: error: its text has bytes that its code page, cp932, has no character for, at byte 2 (the popup shows U+FFFD for them)" \
  "$kivform" --lint "$tmp/cut.kfm"
expect "--help-table --json of a cut character" 1 "kivform: $tmp/cut.kfm: Form1/KivHelp1, entry 1 (bArr): the text has bytes that cp932 has no character for, at byte 2" \
  "$kivform" --help-table --json "$tmp/cut.kfm"

[ "$failed" -eq 0 ] && echo "all passed"
[ "$failed" -eq 0 ]
