#!/bin/bash
# The help editor on a real X server with a window manager, by keyboard alone: a copy of the main
# form's description opened, bExit selected, its text and context id changed, the preview
# following, the table saved; then kivform --help-table shows the new entry and the file is byte
# for byte what it was outside the table's block; and an unsaved change makes Done ask.
# Usage: kivhedit_e2e.sh KIVHEDIT KIVFORM FORM.kfm
set -u
KIVHEDIT=${1:?usage: kivhedit_e2e.sh KIVHEDIT KIVFORM FORM.kfm}
KIVFORM=${2:?}
FORM=${3:?}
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
read -r EX EY _ _ < <(e2e_geometry "$ED")
shown() { [ -n "$(e2e_find_window "$1")" ]; } # shown NAME: a window of that name is up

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
e2e_key alt+s
# The table as kivform prints it: bExit's block with the new id and text.
saved() {
  "$KIVFORM" --help-table "$COPY" 2>/dev/null | grep -A1 -x 'bExit  context id 42' |
    grep -qx '  | Leaves\.'
}
e2e_check "Save writes bExit's new text and context id" e2e_until 5 saved
e2e_check "the title loses its mark" e2e_until 3 shown "$TITLE"
# Outside the table's block of hex digits, the file is what it was.
outside_block() { awk '/HelpText.HelpData = \{/{skip=1; print; next} skip&&/\}/{skip=0; next} !skip' "$1"; }
e2e_check "everything else is byte for byte the same" cmp -s <(outside_block "$FORM") \
  <(outside_block "$COPY")
cp "$COPY" "$E2E_OUT/saved.kfm"

# An unsaved change: Done asks; Cancel keeps the editor, No ends it without saving.
e2e_key shift+Tab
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
e2e_done
