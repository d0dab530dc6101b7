#!/bin/bash
# The help editor on a real X server with a window manager, by keyboard alone: a copy of the main
# form's description opened, bExit selected, its text and context id changed, the preview
# following, the table saved; then the file holds the new entry and is byte for byte what it was
# outside the table's block; and an unsaved change makes Done ask.
# Usage: kivhedit_e2e.sh KIVHEDIT TABLEDUMP KIVFORM FORM.kfm
set -u
KIVHEDIT=${1:?usage: kivhedit_e2e.sh KIVHEDIT TABLEDUMP KIVFORM FORM.kfm}
TABLEDUMP=${2:?}
KIVFORM=${3:?}
FORM=${4:?}
source "$(dirname "$0")/lib.sh"

E2E_OUT=${E2E_OUT:-$PWD/e2e-kivhedit}
rm -rf "$E2E_OUT"
e2e_start
COPY=$E2E_OUT/kivhdem1.kfm
cp "$FORM" "$COPY"
e2e_spawn "$E2E_OUT/kivhedit.log" "$KIVHEDIT" "$COPY"
PID=$E2E_LAST_PID
TITLE="Popup Help Editor - kivhdem1.kfm"
ED=$(e2e_wait_window "$TITLE") || e2e_abort "the editor did not show"
e2e_check "the editor is active" e2e_wait_active "$TITLE"
read -r EX EY _ _ < <(e2e_geometry "$ED")
shown() { [ -n "$(e2e_find_window "$1")" ]; } # shown NAME: a window of that name is up

# The preview's box: pixels of the help component's colour (E8FFFF) in the preview's area.
box_pixels() {
  import -window root -crop "336x200+$((EX + 516))+$((EY + 24))" -depth 8 txt:- 2>/dev/null |
    grep -c '#FFFFE8'
}
e2e_until 5 test "$(box_pixels)" -gt 1000 || e2e_fail "the preview shows bExit's popup"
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
e2e_check "the preview follows the text" e2e_until 5 test "$(box_pixels)" -lt "$((BEFORE - 500))"
e2e_check "the title marks the change" e2e_until 3 shown "$TITLE \\*"
e2e_shot edited
e2e_key alt+s
saved() { "$TABLEDUMP" "$COPY" | grep -qx "$(printf 'bExit\t42\tLeaves.')"; }
e2e_check "Save writes bExit's new text and context id" e2e_until 5 saved
e2e_check "the title loses its mark" e2e_until 3 shown "$TITLE"
# Outside the table's block of hex digits, the file is what it was.
outside_block() { awk '/HelpText.HelpData = \{/{skip=1; print; next} skip&&/\}/{skip=0; next} !skip' "$1"; }
e2e_check "everything else is byte for byte the same" cmp -s <(outside_block "$FORM") \
  <(outside_block "$COPY")
if "$KIVFORM" --help-table "$COPY" >"$E2E_OUT/table.txt" 2>/dev/null; then
  e2e_check "kivform --help-table shows the change" grep -q "Leaves\\." "$E2E_OUT/table.txt"
fi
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
