#!/bin/bash
# The example program on a real X server with a window manager: its form from its description,
# help by F1, by "What's This?" (its menu in the forms' face) and by the question-mark button, and
# the greeting.
# Usage: hello_e2e.sh HELLO
set -u
HELLO=${1:?usage: hello_e2e.sh HELLO}
source "$(dirname "$0")/lib.sh"

E2E_OUT=${E2E_OUT:-$PWD/e2e-hello}
rm -rf "$E2E_OUT"
e2e_start
command -v xsetroot >/dev/null && xsetroot -solid '#3080C0'
e2e_spawn "$E2E_OUT/hello.log" "$HELLO"
PID=$E2E_LAST_PID
FORM=$(e2e_wait_window Hello) || e2e_abort "the form did not show"
e2e_check "the form is active" e2e_wait_active Hello
sleep 0.3
read -r FX FY _ _ < <(e2e_geometry "$FORM")
at() { echo $((FX + $1)) $((FY + $2)); }
popup_beside() { # popup_beside LEFT TOP: the box centred on the control's left edge, 8 below its top
  local id x y w h want
  id=$(e2e_find_window KivHelpPopUp) && [ -n "$id" ] || return 1
  read -r x y w h < <(e2e_geometry "$id")
  want=$((FX + $1 - (w - 6) / 2))
  [ "$want" -lt 0 ] && want=0
  [ "$x" -eq "$want" ] && [ "$y" -eq $((FY + $2 + 8)) ]
}
popup_gone() { [ -z "$(e2e_find_window KivHelpPopUp)" ]; }
dismiss() { e2e_key Escape; e2e_until 3 popup_gone; }

e2e_key F1
e2e_check "F1 shows the name field's help beside it" e2e_until 3 popup_beside 76 8
dismiss
e2e_click $(at 270 18) 3
sleep 0.5
# The menu opens at the pointer; its item's text is in the forms' bitmap face, which has two
# colours only (ink and ground, whether the item is lit or not), where a smoothed face has
# shades between them. The button beneath, until the menu is up, has more: its frame.
menu_colours() {
  import -window root -crop "56x9+$((FX + 270 + 24))+$((FY + 18 + 5))" -depth 8 txt:- 2>/dev/null |
    sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | sort -u | wc -l
}
two_colours() { [ "$(menu_colours)" -eq 2 ]; }
e2e_check "\"What's This?\" is drawn in the forms' face, not smoothed" e2e_until 3 two_colours
e2e_shot menu
e2e_click $(at 290 28)
e2e_check "\"What's This?\" on the button shows its help" e2e_until 3 popup_beside 236 6
dismiss
e2e_click $(at 298 96)
sleep 0.3
e2e_click $(at 40 54)
e2e_check "the question-mark button, then a click on the greeting, shows its help" \
  e2e_until 3 popup_beside 8 48
dismiss

# Typed into the field, Enter presses the default button: the greeting line gets its text.
greeting_ink() {
  import -window root -crop "200x13+$((FX + 8))+$((FY + 48))" -depth 8 txt:- 2>/dev/null |
    grep -v '^#' | grep -vc '#C0C0C0'
}
e2e_click $(at 100 18)
xdotool type --delay 20 "Ada"
e2e_key Return
e2e_check "Enter greets" e2e_until 3 test "$(greeting_ink)" -gt 20
e2e_shot hello
xdotool windowactivate --sync "$FORM" 2>/dev/null
e2e_key alt+F4
e2e_check "closing the form ends the program" e2e_until 5 e2e_gone "$PID"
e2e_done
