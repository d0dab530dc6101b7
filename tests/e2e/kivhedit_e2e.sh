#!/bin/bash
# The help editor on a real X server with a window manager, by keyboard alone: a copy of the main
# form's description opened, bExit selected, its text and context id changed, the preview
# following, a refused character told whole on two lines, the table saved (and told so, not as
# an error); then kivform --help-table shows the new entry and the file is byte for byte what it
# was outside the table's block; a file changed by another program is reloaded from the question
# that saving asks; the window sizes no smaller than designed; an unsaved change makes Done ask;
# on the dialog's description the window opens wide enough for its widest popup; and a table in
# cp1251 is edited and saved in it.
# Usage: kivhedit_e2e.sh KIVHEDIT KIVFORM FORM.kfm [DIALOG.kfm]
set -u
KIVHEDIT=${1:?usage: kivhedit_e2e.sh KIVHEDIT KIVFORM FORM.kfm}
KIVFORM=${2:?}
FORM=${3:?}
DIALOG=${4:-$(dirname "$FORM")/kivhdem2.kfm}
source "$(dirname "$0")/lib.sh"

E2E_OUT=${E2E_OUT:-$PWD/e2e-kivhedit}
rm -rf "$E2E_OUT"
e2e_start
COPY=$E2E_OUT/kivhdem1.kfm
cp "$FORM" "$COPY"
e2e_spawn "$E2E_OUT/kivhedit.log" "$KIVHEDIT" "$COPY"
PID=$E2E_LAST_PID
# The title names the file and the component; as a pattern of window names, TITLE.
NAME="Popup Help Editor - kivhdem1.kfm (Form1/KivHelp1)"
TITLE="Popup Help Editor - kivhdem1\.kfm \(Form1/KivHelp1\)"
ED=$(e2e_wait_window "$TITLE") || e2e_abort "the editor did not show"
e2e_check "the editor is active" e2e_wait_active "$NAME"
read -r EX EY EW EH < <(e2e_geometry "$ED")
shown() { [ -n "$(e2e_find_window "$1")" ]; } # shown NAME: a window of that name is up
e2e_check "the main form's popups fit the window as designed" test "$EW x $EH" = "860 x 498"

# The message lines under the text (496 x 39 from 8, 382): pixels of the errors' colour (maroon)
# in each line of 13, and ink of any colour.
message_pixels() { # message_pixels LINE COLOUR
  import -window root -crop "496x13+$((EX + 8))+$((EY + 382 + 13 * $1))" -depth 8 txt:- 2>/dev/null |
    grep -c "$2"
}
maroon_on() { [ "$(message_pixels "$1" '#800000')" -gt 20 ]; }

# The preview's box: pixels of the help component's colour (E8FFFF) in the preview's area.
box_pixels() {
  import -window root -crop "336x200+$((EX + 516))+$((EY + 24))" -depth 8 txt:- 2>/dev/null |
    grep -c '#FFFFE8'
}
box_at_least() { [ "$(box_pixels)" -ge "$1" ]; }
box_below() { [ "$(box_pixels)" -lt "$1" ]; }
e2e_check "the preview shows bExit's popup" e2e_until 5 box_at_least 1000
BEFORE=$(box_pixels)

# bExit by typing its name in the list after moving away from it; then its text and its id.
e2e_key End
e2e_key Down
xdotool type --delay 30 "bex"
e2e_key Tab ctrl+a
xdotool type --delay 10 "Leaves."
e2e_key Tab ctrl+a
xdotool type --delay 10 "42"
# A one-line text: a smaller box.
e2e_check "the preview follows the text" e2e_until 5 box_below "$((BEFORE - 500))"
e2e_check "the title marks the change" e2e_until 3 shown "$TITLE \\*"
e2e_shot edited
# A character the code page lacks: refused, the whole message in the errors' colour, wrapped.
e2e_key shift+Tab ctrl+End
xdotool type --delay 30 "Ж"
e2e_check "a refusal is told in the errors' colour" e2e_until 3 maroon_on 0
e2e_check "... and wraps onto a second line" maroon_on 1
e2e_shot refused
e2e_key BackSpace Tab
e2e_until 3 eval '! maroon_on 0' || e2e_fail "the refusal goes with the character"
e2e_key alt+s
# The table as kivform prints it: bExit's block with the new id and text.
saved() {
  "$KIVFORM" --help-table "$COPY" 2>/dev/null | grep -A1 -x 'bExit  context id 42' |
    grep -qx '  | Leaves\.'
}
e2e_check "Save writes bExit's new text and context id" e2e_until 5 saved
e2e_check "the title loses its mark" e2e_until 3 shown "$TITLE"
saved_told() { [ "$(message_pixels 0 '#000000')" -gt 20 ] && ! maroon_on 0; }
e2e_check "\"Saved\" is told in the text's colour, not as an error" e2e_until 3 saved_told
# Outside the table's block of hex digits, the file is what it was.
outside_block() { awk '/HelpText.HelpData = \{/{skip=1; print; next} skip&&/\}/{skip=0; next} !skip' "$1"; }
e2e_check "everything else is byte for byte the same" cmp -s <(outside_block "$FORM") \
  <(outside_block "$COPY")

# Another program changes the file; a change here, then Save: the question offers to reload it.
e2e_key alt+h ctrl+End
xdotool type --delay 10 " Mine."
e2e_until 3 shown "$TITLE \\*"
printf '\n' >>"$COPY"
cp "$COPY" "$E2E_OUT/theirs.kfm"
e2e_key alt+s
e2e_check "Save asks about the file changed on disk" e2e_until 5 shown "Popup Help Editor"
e2e_shot changed-on-disk
e2e_key alt+r
e2e_check "Reload reads the file again: nothing left to save" e2e_until 5 shown "$TITLE"
e2e_check "... and leaves the file as the other program wrote it" cmp -s "$COPY" "$E2E_OUT/theirs.kfm"
cp "$COPY" "$E2E_OUT/saved.kfm"

# The window sizes: no smaller than designed, and larger as the user asks.
size_is() { local w h; read -r _ _ w h < <(e2e_geometry "$ED"); [ "$w x $h" = "$1" ]; }
xdotool windowsize "$ED" 400 300
e2e_check "the window is no smaller than designed" e2e_until 3 size_is "860 x 498"
xdotool windowsize "$ED" 960 620
e2e_check "the window grows as the user sizes it" e2e_until 3 size_is "960 x 620"
e2e_shot grown
xdotool windowsize "$ED" 860 498
e2e_until 3 size_is "860 x 498" || e2e_fail "the window goes back to its size"

# An unsaved change: Done asks; Cancel keeps the editor, No ends it without saving.
e2e_key alt+h ctrl+End
xdotool type --delay 10 " More."
e2e_until 3 shown "$TITLE \\*"
e2e_key alt+d
e2e_check "Done asks about the unsaved change" e2e_until 5 shown "Popup Help Editor"
e2e_shot question
e2e_key Escape
e2e_check "Cancel keeps the editor" e2e_until 3 eval '! shown "Popup Help Editor"'
e2e_check "... with its change" shown "$TITLE \\*"
e2e_key alt+d
e2e_until 5 shown "Popup Help Editor" || e2e_fail "Done asks again"
e2e_key alt+n
e2e_check "No ends the editor" e2e_until 5 e2e_gone "$PID"
e2e_check "... without saving" cmp -s "$COPY" "$E2E_OUT/saved.kfm"

# The dialog's popups are 450 pixels wide: the window opens wide enough for the widest whole,
# Memo1's, its right frame and shadow inside the preview.
cp "$DIALOG" "$E2E_OUT/kivhdem2.kfm"
e2e_spawn "$E2E_OUT/kivhedit2.log" "$KIVHEDIT" "$E2E_OUT/kivhdem2.kfm"
PID=$E2E_LAST_PID
DLG="Popup Help Editor - kivhdem2\.kfm \(ModalDialog/KivHelp1\)"
ED=$(e2e_wait_window "$DLG") || e2e_abort "the editor did not show the dialog's table"
e2e_wait_active "Popup Help Editor - kivhdem2.kfm (ModalDialog/KivHelp1)"
read -r EX EY EW EH < <(e2e_geometry "$ED")
xdotool type --delay 30 "memo"
# The box is 464 pixels wide from the preview's left (516): its frame's last column, then the
# shadow's stipple beside it, darker than the form's grey.
frame_and_shadow() {
  e2e_pixel_is $((EX + 516 + 463)) $((EY + 24 + 20)) 0,0,0 &&
    { e2e_pixel_is $((EX + 516 + 466)) $((EY + 24 + 20)) 0,0,0 ||
      e2e_pixel_is $((EX + 516 + 467)) $((EY + 24 + 20)) 0,0,0; }
}
e2e_check "the preview shows the dialog's widest popup whole" e2e_until 5 frame_and_shadow
e2e_check "... in a window wide enough for it" test "$EW" -ge $((516 + 470 + 8))
e2e_shot dialog
e2e_key Escape
e2e_check "Escape ends the editor, nothing changed" e2e_until 5 e2e_gone "$PID"
# A table in cp1251 whose component names no code page, opened with --help-code-page: its text
# shows in the preview, a character of cp1251 is taken, and Save writes its bytes, the table now
# naming its code page, so that kivform reads it without being told.
RU=$E2E_OUT/ru.kfm
cat >"$RU" <<'KFM'
object Form1: TForm
  object bArr: TButton
    Width = 75
    Height = 25
  end
  object KivHelp1: TKivHelp
    HelpText.Strings = (
      'bArr')
    HelpText.HelpData = {
      01000100000700CCE0F1F1E8E2000100000000}
  end
end
KFM
e2e_spawn "$E2E_OUT/kivhedit3.log" "$KIVHEDIT" "$RU" --help-code-page cp1251
PID=$E2E_LAST_PID
RUT="Popup Help Editor - ru\.kfm \(Form1/KivHelp1\)"
ED=$(e2e_wait_window "$RUT") || e2e_abort "the editor did not show the cp1251 table"
e2e_wait_active "Popup Help Editor - ru.kfm (Form1/KivHelp1)"
read -r EX EY EW EH < <(e2e_geometry "$ED")
xdotool type --delay 30 "barr"
e2e_check "the preview shows the cp1251 text's popup" e2e_until 5 box_at_least 500
e2e_key alt+h ctrl+End
xdotool type --delay 30 "Ж"
e2e_check "a character of cp1251 is taken" e2e_until 3 shown "$RUT \\*"
e2e_shot cp1251
e2e_key alt+s
ru_saved() {
  "$KIVFORM" --help-table "$RU" 2>/dev/null | grep -qx '  | МассивЖ' &&
    grep -qx "    CodePage = 'cp1251'" "$RU"
}
e2e_check "Save writes the cp1251 bytes, naming the code page" e2e_until 5 ru_saved
e2e_key Escape
e2e_check "Escape ends the editor" e2e_until 5 e2e_gone "$PID"
e2e_done
