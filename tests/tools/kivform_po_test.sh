#!/usr/bin/env bash
# Translating help texts with gettext's tools, as a translator does: kivform --po makes the
# template, gettext's programs make a translation of it, kivform --apply-po puts that back. Over
# the three shipped forms, in text and in binary form: msgfmt --check accepts the template, a
# translation that repeats each text gives back the same bytes, translations come back, fuzzy and
# untranslated messages leave their texts, and nothing but the HelpData values changes. Over a
# small form of every kind of text: the template exactly, the stored bytes of the translations
# (cp1252, CR LF), and refusals that name the PO line and the entry, with nothing written.
# Usage: kivform_po_test.sh KIVFORM SOURCE-DIR
set -u
kivform=$1
top=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export XDG_RUNTIME_DIR=$tmp/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
# gettext's programs speak English here, whatever the machine's language.
export LC_ALL=C.UTF-8 LANGUAGE=
# Under the leak checker, gettext's own leaks are suppressed (tests/lsan.supp) without a table of
# them in the tool's messages.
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
# Each message's context and translation, the header left out.
translations() {
  msgexec -i "$1" sh -c '[ -n "${MSGEXEC_MSGCTXT-}" ] || exit 0; printf "%s|" "$MSGEXEC_MSGCTXT"; cat; echo'
}
# The description without its HelpData values.
without_helpdata() {
  awk '/HelpText\.HelpData = \{/ { skip = 1 } !skip { print } skip && /\}/ { skip = 0 }' "$1"
}

for f in kivhdem1 kivhdem2 kivhdem3; do
  form=$top/resources/$f.kfm
  d=$tmp/$f
  mkdir "$d"
  "$kivform" --to binary "$form" >"$d/form.bin"
  "$kivform" --po "$form" >"$d/form.pot" || fail "$f: --po"
  msgfmt --check -o /dev/null "$d/form.pot" 2>"$d/msgfmt.err" || fail "$f: msgfmt --check: $(cat "$d/msgfmt.err")"
  "$kivform" --po "$d/form.bin" | sed "s/form\.bin/$f.kfm/" | cmp -s - "$d/form.pot" ||
    fail "$f: --po of the binary form"

  # A translation that is the text itself changes no byte.
  msgen -o "$d/en.po" "$d/form.pot"
  for src in "$form" "$d/form.bin"; do
    "$kivform" --apply-po "$src" "$d/en.po" -o "$d/same" 2>/dev/null && cmp -s "$src" "$d/same" ||
      fail "$f: the texts as they are, $(basename "$src")"
  done

  # Every text translated, then the first message fuzzy and the second untranslated, as a
  # translator's tools leave them.
  msginit --no-translator -l de -i "$d/form.pot" -o - 2>/dev/null | msgen - |
    msgfilter --keep-header -i - -o "$d/all.po" sed -e 's/^/„/' -e 's/$/“ €/'
  mapfile -t ctx < <(sed -n 's/^msgctxt "\(.*\)"$/\1/p' "$d/form.pot")
  awk -v fuzzy="msgctxt \"${ctx[0]}\"" -v empty="msgctxt \"${ctx[1]}\"" '
    $0 == fuzzy { print "#, fuzzy" }
    $0 == empty { blank = 1 }
    blank && /^msgstr / { print "msgstr \"\""; skip = 1; next }
    skip && /^"/ { next }
    { skip = 0 } /^$/ { blank = 0 } { print }' "$d/all.po" >"$d/de.po"
  msgfmt --check -o /dev/null "$d/de.po" 2>/dev/null || fail "$f: msgfmt --check of the translation"
  n=${#ctx[@]}
  expect "$f: --apply-po" 0 "kivform: $d/out.kfm: $((n - 2)) translated; 1 fuzzy and 1 untranslated kept as they were" \
    "$kivform" --apply-po "$form" "$d/de.po" -o "$d/out.kfm"
  "$kivform" --apply-po "$d/form.bin" "$d/de.po" -o "$d/out.bin" 2>/dev/null || fail "$f: --apply-po binary"
  cmp -s "$form" "$d/out.kfm" && fail "$f: nothing translated"
  cmp -s <(without_helpdata "$form") <(without_helpdata "$d/out.kfm") ||
    fail "$f: more than the HelpData lines changed"
  "$kivform" --to binary "$d/out.kfm" | cmp -s - "$d/out.bin" ||
    fail "$f: the binary form translated is not the text form translated"
  "$kivform" --check "$d/out.kfm" >/dev/null || fail "$f: the translated form does not read"
  # The template of the translated form holds the translations, and the texts of the fuzzy and
  # the untranslated message as they were.
  msgattrib --clear-fuzzy --empty "$d/de.po" | msgen -o "$d/expected.po" -
  "$kivform" --po "$d/out.kfm" | msgen -o "$d/again.po" -
  cmp -s <(translations "$d/expected.po") <(translations "$d/again.po") ||
    fail "$f: the texts after translating: $(diff <(translations "$d/expected.po") <(translations "$d/again.po") | head -5)"
  grep -q "„" "$d/again.po" || fail "$f: no translation came back"
done

# Every kind of entry: a text in cp1252 with CR LF, a tab, quotes and a backslash; a lone LF, a
# lone CR and a control code; a redirect, an empty text, no text, an empty slot, a name twice;
# and a frame's table, written on one line.
cat >"$tmp/mixed.kfm" <<'KFM'
object Form1: TForm
  Caption = 'Mixed'
  object KivHelp1: TKivHelp
    HelpText.Strings = (
      'bOk'
      'bLf'
      'bCr'
      'bRedir'
      'bEmpty'
      'bNone'
      'bCtl'
      'bAbsent'
      'bLf')
    HelpText.HelpData = {
      09000100001C005361792093796573940D0A6C696E652032097820227122205C
      208000010A0000000100000400610A620001000000000100000400610D620001
      0000000001000006002D3E624F6B000100000000010000010000010000000001
      0000000001000000000100000400780179000100000000000100000400610A62
      000100000000}
  end
  inline Frame1: TFrame1
    object KivHelp2: TKivHelp
      HelpText.Strings = (
        'bOk'
        'bNo')
      HelpText.HelpData = {02000100000D00496E20746865206672616D6500010000000001000008004E6F7420796574000100000000}
    end
  end
end
KFM
header='# The help texts of mixed.kfm, for translation.
#, fuzzy
msgid ""
msgstr ""
"Project-Id-Version: mixed.kfm\n"
"Report-Msgid-Bugs-To: \n"
"PO-Revision-Date: YEAR-MO-DA HO:MI+ZONE\n"
"Last-Translator: FULL NAME <EMAIL@ADDRESS>\n"
"Language-Team: LANGUAGE <LL@li.org>\n"
"Language: \n"
"MIME-Version: 1.0\n"
"Content-Type: text/plain; charset=UTF-8\n"
"Content-Transfer-Encoding: 8bit\n"'
expect "the template of every kind of entry" 0 "$header

msgctxt \"Form1/KivHelp1/bOk\"
msgid \"\"
\"Say “yes”\\n\"
\"line 2\\tx \\\"q\\\" \\\\ €\"
msgstr \"\"

msgctxt \"Form1/KivHelp1/bLf\"
msgid \"\"
\"a\\n\"
\"b\"
msgstr \"\"

msgctxt \"Form1/KivHelp1/bCr\"
msgid \"a\\rb\"
msgstr \"\"

msgctxt \"Form1/KivHelp1/bCtl\"
msgid \"x\\001y\"
msgstr \"\"

msgctxt \"Form1/Frame1/KivHelp2/bOk\"
msgid \"In the frame\"
msgstr \"\"

msgctxt \"Form1/Frame1/KivHelp2/bNo\"
msgid \"Not yet\"
msgstr \"\"" "$kivform" --po "$tmp/mixed.kfm"
"$kivform" --po "$tmp/mixed.kfm" >"$tmp/mixed.pot"
msgfmt --check -o /dev/null "$tmp/mixed.pot" 2>/dev/null || fail "msgfmt --check of every kind of entry"
msgen -o "$tmp/en.po" "$tmp/mixed.pot" 2>/dev/null # it warns of the lone CR, rightly
"$kivform" --apply-po "$tmp/mixed.kfm" "$tmp/en.po" -o "$tmp/same.kfm" 2>/dev/null &&
  cmp -s "$tmp/mixed.kfm" "$tmp/same.kfm" || fail "every kind of entry, the texts as they are"

# A translator's file: in the Western code page itself, with messages the form no longer has
# and one whose text has changed since.
cat >"$tmp/de.po" <<'PO'
msgid ""
msgstr ""
"Language: de\n"
"Content-Type: text/plain; charset=UTF-8\n"

msgctxt "Form1/KivHelp1/bOk"
msgid ""
"Say “yes”\n"
"line 2\tx \"q\" \\ €"
msgstr ""
"Sag „ja“\n"
"Zeile 2\tx \"q\" \\ €"

msgctxt "Form1/KivHelp1/bLf"
msgid ""
"a\n"
"b"
msgstr "c\nd"

msgctxt "Form1/KivHelp1/bCr"
msgid "a\rb"
msgstr "c\rd"

msgctxt "Form1/KivHelp1/bCtl"
msgid "x\001y"
msgstr ""

msgctxt "Form1/Frame1/KivHelp2/bOk"
msgid "In the frame"
msgstr "Im Rahmen"

#, fuzzy
msgctxt "Form1/Frame1/KivHelp2/bNo"
msgid "Not yet"
msgstr "Noch nicht"

msgctxt "Form1/KivHelp1/bGone"
msgid "Gone"
msgstr "Weg"

msgctxt "Form1/KivHelp1/bCr"
msgid "a\rb, as it was"
msgstr "c\rd"

msgctxt "Form1/KivHelp1/bOld"
msgid "Untranslated, and gone: not worth a word"
msgstr ""
PO
sed 's/charset=UTF-8/charset=CP1252/' "$tmp/de.po" | iconv -f UTF-8 -t CP1252 >"$tmp/de1252.po"
expect "--apply-po of every kind of entry" 0 "kivform: warning: $tmp/de1252.po:37: Form1/KivHelp1/bGone: no such entry in the form; not applied
kivform: warning: $tmp/de1252.po:41: Form1/KivHelp1/bCr: the form's text has changed since the template was made; not applied (msgmerge the PO file with a new template)
kivform: $tmp/out.kfm: 4 translated; 1 fuzzy and 1 untranslated kept as they were" \
  "$kivform" --apply-po "$tmp/mixed.kfm" "$tmp/de1252.po" -o "$tmp/out.kfm"
# „ja“ is 84 6A 61 93; each line break of a translation is CR LF (both bLf entries), a lone CR
# stays; the frame's value keeps to its line's indentation.
diff <(sed -n '14,27p' "$tmp/out.kfm") - <<'KFM' || fail "the bytes of the translations"
    HelpText.HelpData = {
      09000100001C0053616720846A61930D0A5A65696C652032097820227122205C
      208000010A0000000100000500630D0A640001000000000100000400630D6400
      010000000001000006002D3E624F6B0001000000000100000100000100000000
      010000000001000000000100000400780179000100000000000100000500630D
      0A64000100000000}
  end
  inline Frame1: TFrame1
    object KivHelp2: TKivHelp
      HelpText.Strings = (
        'bOk'
        'bNo')
      HelpText.HelpData = {
        02000100000A00496D205261686D656E00010000000001000008004E6F742079
KFM
# A description with CR LF lines gets CR LF in its new lines too.
sed 's/$/\r/' "$tmp/mixed.kfm" >"$tmp/crlf.kfm"
"$kivform" --apply-po "$tmp/crlf.kfm" "$tmp/de.po" -o "$tmp/crlf-out.kfm" 2>/dev/null || fail "--apply-po of CR LF lines"
sed 's/$/\r/' "$tmp/out.kfm" | cmp -s - "$tmp/crlf-out.kfm" || fail "the lines of a CR LF description"

# Refusals: a character the code page cannot hold, a translation that would be a redirect, a PO
# file gettext's library finds wrong, an unknown charset; OUT stays as it was.
sed -e 's/Sag „ja“/Скажи „да“/' -e 's/^msgstr "c\\nd"/msgstr "->bOk"/' "$tmp/de.po" >"$tmp/bad.po"
echo "as it was" >"$tmp/kept"
expect "a character outside cp1252 and a redirect" 1 "kivform: warning: $tmp/bad.po:37: Form1/KivHelp1/bGone: no such entry in the form; not applied
kivform: warning: $tmp/bad.po:41: Form1/KivHelp1/bCr: the form's text has changed since the template was made; not applied (msgmerge the PO file with a new template)
kivform: $tmp/bad.po:6: Form1/KivHelp1/bOk: the translation has 'С' (U+0421), a character that the help texts' code page, Western (cp1252), cannot hold
kivform: $tmp/bad.po:14: Form1/KivHelp1/bLf: a translation cannot be a redirect ('->' at its start)" \
  "$kivform" --apply-po "$tmp/mixed.kfm" "$tmp/bad.po" -o "$tmp/kept"
printf 'msgid ""\nmsgstr "Content-Type: text/plain; charset=UTF-8\\n"\n\nmsgctxt "Form1/KivHelp1/bCr"\nmsgid "a\\rb\nmsgstr "x"\n' >"$tmp/broken.po"
# (gettext's library names the line after the one the string began on.)
expect "a PO file that does not read" 1 "kivform: $tmp/broken.po:6: end-of-line within string" \
  "$kivform" --apply-po "$tmp/mixed.kfm" "$tmp/broken.po" -o "$tmp/kept"
sed 's/charset=UTF-8/charset=NO-SUCH-CHARSET/' "$tmp/de.po" >"$tmp/charset.po"
expect "an unknown charset" 1 "kivform: warning: $tmp/charset.po: Charset \"NO-SUCH-CHARSET\" is not a portable encoding name. Message conversion to user's charset might not work.
kivform: $tmp/charset.po: the charset of its header, NO-SUCH-CHARSET, is unknown" \
  "$kivform" --apply-po "$tmp/mixed.kfm" "$tmp/charset.po" -o "$tmp/kept"
[ "$(cat "$tmp/kept")" = "as it was" ] || fail "a refused translation was written"
expect "no directory to write in" 1 "kivform: $tmp/none/out.kfm: Cannot create a temporary file beside it: No such file or directory" \
  "$kivform" --apply-po "$tmp/mixed.kfm" "$tmp/en.po" -o "$tmp/none/out.kfm"
[ -z "$(find "$tmp" -name '*.XXXXXX' -o -name '*.kfm.??????' -o -name 'kept.??????')" ] ||
  fail "a temporary file was left"
expect "usage" 1 "usage: kivform --po FILE
       kivform --apply-po FILE LANG.po -o OUT" "$kivform" --apply-po "$tmp/mixed.kfm" "$tmp/de.po"

# A table in cp1251 ("Массив"), named by its component or given by --help-code-page: UTF-8
# msgids, translations stored as cp1251 bytes, a character that it cannot hold refused, and the
# changed table of a component that names none written naming the code page given. A text whose
# bytes its code page has no character for is refused by the template.
cat >"$tmp/ru.kfm" <<'KFM'
object Form1: TForm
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
"$kivform" --po "$tmp/ru.kfm" >"$tmp/ru.pot" || fail "--po of cp1251"
grep -qx 'msgid "Массив"' "$tmp/ru.pot" || fail "--po of cp1251: $(grep msgid "$tmp/ru.pot" | tail -1)"
"$kivform" --po "$tmp/ru-plain.kfm" --help-code-page cp1251 | sed 's/ru-plain/ru/' | cmp -s - "$tmp/ru.pot" ||
  fail "--po with --help-code-page"
msgen -o "$tmp/ru-en.po" "$tmp/ru.pot"
"$kivform" --apply-po "$tmp/ru.kfm" "$tmp/ru-en.po" -o "$tmp/ru-same.kfm" 2>/dev/null &&
  cmp -s "$tmp/ru.kfm" "$tmp/ru-same.kfm" || fail "cp1252: the texts as they are"
printf 'msgid ""\nmsgstr "Content-Type: text/plain; charset=UTF-8\\n"\n\nmsgctxt "Form1/KivHelp1/bArr"\nmsgid "Массив"\nmsgstr "%s"\n' \
  "Массивы" >"$tmp/ru.po"
expect "--apply-po with --help-code-page" 0 "kivform: $tmp/ru-out.kfm: 1 translated; 0 fuzzy and 0 untranslated kept as they were" \
  "$kivform" --apply-po --help-code-page cp1251 "$tmp/ru-plain.kfm" "$tmp/ru.po" -o "$tmp/ru-out.kfm"
sed 's/CCE0F1F1E8E2000100000000/CCE0F1F1E8E2FB000100000000/; s/0700CCE0/0800CCE0/' "$tmp/ru.kfm" |
  cmp -s - "$tmp/ru-out.kfm" || fail "the bytes of a cp1251 translation: $(cat "$tmp/ru-out.kfm")"
sed 's/"Массивы"/"café"/' "$tmp/ru.po" >"$tmp/ru-bad.po"
expect "a character that cp1251 cannot hold" 1 "kivform: $tmp/ru-bad.po:4: Form1/KivHelp1/bArr: the translation has 'é' (U+00E9), a character that the help texts' code page, cp1251, cannot hold" \
  "$kivform" --apply-po "$tmp/ru.kfm" "$tmp/ru-bad.po" -o "$tmp/ru-kept.kfm"
[ ! -e "$tmp/ru-kept.kfm" ] || fail "a refused cp1251 translation was written"
sed "s/cp1251/cp932/; s/0700CCE0F1F1E8E2/0400837D83/" "$tmp/ru.kfm" >"$tmp/cut.kfm"
expect "--po of a cut character" 1 "kivform: $tmp/cut.kfm: Form1/KivHelp1/bArr: the text has bytes that cp932 has no character for, at byte 2" \
  "$kivform" --po "$tmp/cut.kfm"

if [ "$failed" -ne 0 ]; then
  echo "$failed failed"
  exit 1
fi
echo "kivform translations: all passed"
