#!/bin/bash
# A Qt program with every kind of What's This help (qtcases.cpp), on a real X server with a
# window manager, each case run twice: with Qt's own What's This (--qt) and with the Qt face
# placing its popup as Qt does. What the user sees is compared case by case: whether a popup
# shows and whose, where it stands (its top, and its middle within a pixel: the two popups'
# sizes differ), its text (the face's popup as a screen reader is told it), that the program's
# window stays active meanwhile, and what the program hears (a link's QWhatsThisClickedEvent, a
# widget's own F1). With the face, Qt's own popup never shows.
# Usage: qtcases_e2e.sh QTCASES
set -u
QTCASES=${1:?usage: qtcases_e2e.sh QTCASES}
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib.sh"

E2E_OUT=${E2E_OUT:-$PWD/e2e-qtcases}
rm -rf "$E2E_OUT"
e2e_start
xsetroot -solid '#3080C0' 2>/dev/null
TITLE="Qt Cases"

# ---- One run of the program: RUN is "qt" or "face".
start_program() { # start_program RUN
  RUN=$1
  local flag=()
  [ "$RUN" = qt ] && flag=(--qt)
  LOG=$E2E_OUT/$RUN.log
  e2e_spawn "$LOG" "$QTCASES" "${flag[@]}"
  PID=$E2E_LAST_PID
  e2e_log "$LOG"
  WIN=$(e2e_wait_window "$TITLE") || e2e_abort "$RUN: the window did not show"
  e2e_until 10 grep -qx ready "$LOG" || e2e_abort "$RUN: the program reported no places"
  e2e_wait_active "$TITLE" || e2e_fail "$RUN: the window is not active"
  read -r FX FY _ _ < <(e2e_geometry "$WIN")
}
stop_program() {
  kill "$PID" 2>/dev/null
  e2e_until 3 e2e_gone "$PID"
}

place() { # place NAME [WINDOW-X WINDOW-Y] -> the widget's "X Y W H" on the screen (last report)
  tac "$LOG" | awk -v n="$1" -v fx="${2:-$FX}" -v fy="${3:-$FY}" '$1 == "widget" && $2 == n {
    print fx + $3, fy + $4, $5, $6; found = 1; exit } END { exit !found }'
}
at() { # at NAME DX DY -> a point of the widget, from its top left
  local x y
  read -r x y _ _ < <(place "$1") && echo $((x + $2)) $((y + $3))
}
centre() { local x y w h; read -r x y w h < <(place "$1") && echo $((x + w / 2)) $((y + h / 2)); }
popup_line() { grep '^popup ' "$LOG" | tail -n 1; }
popup_up() { popup_line | grep -qv '^popup none'; }
popup_down() { popup_line | grep -q '^popup none'; }
state_is() { [ "$(grep "^$1 " "$LOG" | tail -n 1)" = "$1 $2" ]; } # state_is mode|focus|menu VALUE
mode() { # Shift+F1 is the Help menu's "What's This?": the mode, in both runs (Qt's, or the face's)
  e2e_key shift+F1
  e2e_until 3 state_is mode "$RUN" || e2e_fail "$RUN $CASE: no mode"
}
# A case ends with its popup gone (Escape) and the program's window active again.
finish() {
  popup_up && e2e_key Escape
  e2e_until 3 popup_down || e2e_fail "$RUN $CASE: the popup did not go"
  e2e_wait_active "$TITLE" 2 || xdotool windowactivate --sync "$WIN" 2>/dev/null
}

# Each case leaves in SEEN[RUN.CASE] what showed ("none", or "qt|face X Y W H [TEXT]"), in
# ACTIVE[RUN.CASE] the active window meanwhile, and in HEARD[RUN.CASE] what the program heard.
declare -A SEEN ACTIVE HEARD
observe() { # observe: waits for a popup (a short while when none comes), and records it
  e2e_until 2 popup_up
  SEEN[$RUN.$CASE]=$(popup_line | sed 's/^popup //')
  ACTIVE[$RUN.$CASE]=$(e2e_active_name)
}
heard() { HEARD[$RUN.$CASE]=$(e2e_since_mark | grep -E '^(clicked|own-f1)' | tr '\n' ' '); }

case_window() { # the window's own help: the mode, a click on a bare part of the window
  mode
  e2e_click $(at central 10 30)
  observe
}
case_link() { # a rich text's link: the mode, the button, then a click on the link's word
  mode
  e2e_click $(centre linkButton)
  observe
  local kind x y
  read -r kind x y _ <<<"${SEEN[$RUN.$CASE]}"
  # The link is the text's first word: past the margins (Qt's 12 x 8, the face's 8 x 4).
  if [ "$kind" = qt ]; then e2e_click $((x + 22)) $((y + 14)); else e2e_click $((x + 18)) $((y + 10)); fi
  e2e_until 2 bash -c "grep -q '^clicked' '$LOG'"
}
case_tool() { # a tool bar's button, in the mode
  mode
  e2e_click $(centre pasteTool)
  observe
}
case_menu-bar() { # a menu bar's menu, in the mode: a click on its title
  mode
  e2e_click $((FX + 20)) $((FY + 10))
  observe
  popup_up || e2e_key Escape Escape
}
case_menu-shift-f1() { # Shift+F1 on an item of an open menu
  e2e_key alt+e
  e2e_until 3 state_is menu open || e2e_fail "$RUN $CASE: the menu did not open"
  e2e_key Down
  e2e_key shift+F1
  observe
  popup_up || e2e_key Escape Escape
}
case_list-item() { # an item view's WhatsThisRole: the mode, the second item
  mode
  e2e_click $(centre item:Green)
  observe
}
case_tab() { # a tab's tabWhatsThis: the mode, the second tab
  mode
  e2e_click $(centre tab:Notes)
  observe
}
case_own-f1() { # F1 in a widget that takes it for itself: no help, the widget hears it
  e2e_click $(centre ownF1Edit)
  e2e_until 3 state_is focus ownF1Edit || e2e_fail "$RUN $CASE: the field has no focus"
  e2e_key F1
  observe
}
case_dialog() { # Shift+F1 in a modal dialog, the pointer away from the field: at its text cursor
  e2e_click $(centre dialogButton)
  e2e_until 5 bash -c "grep -qx dialog-ready '$LOG'" || { e2e_fail "$RUN: no dialog"; return; }
  e2e_wait_window "$TITLE Dialog" >/dev/null || return
  e2e_wait_active "$TITLE Dialog" || e2e_fail "$RUN: the dialog is not active"
  e2e_until 3 state_is focus streetEdit || e2e_fail "$RUN $CASE: the street field has no focus"
  xdotool mousemove 5 5
  e2e_key shift+F1
  observe
  ACTIVE[$RUN.$CASE]=$(e2e_active_name)
  popup_up && e2e_key Escape
  e2e_until 3 popup_down
  e2e_key Escape
  e2e_until 5 bash -c "grep -qx dialog-closed '$LOG'" || e2e_fail "$RUN: the dialog did not close"
}

CASES="window link tool menu-bar menu-shift-f1 list-item tab own-f1 dialog"
for RUN in qt face; do
  start_program "$RUN"
  for CASE in $CASES; do
    e2e_mark
    "case_$CASE"
    heard
    finish
    echo "  $RUN $CASE: ${SEEN[$RUN.$CASE]} / active: ${ACTIVE[$RUN.$CASE]} / heard: ${HEARD[$RUN.$CASE]}"
  done
  stop_program
done

# ---- The comparison.
declare -A TEXT=(
  [window]="The window of the cases, as a whole."
  [link]="Orders go out when you press this button, at once."
  [tool]="Pastes a colour from the clipboard."
  [menu-bar]="The commands that change the order."
  [menu-shift-f1]="Copies the chosen colour to the clipboard."
  [list-item]="The colour Green, for the whole order."
  [tab]="Notes for the people who pack the order."
  [dialog]="The street of the address, with the number."
)
for CASE in $CASES; do
  read -r qkind qx qy qw qh <<<"${SEEN[qt.$CASE]}"
  read -r fkind fx fy fw fh ftext <<<"${SEEN[face.$CASE]}"
  if [ "$qkind" = none ]; then
    e2e_check "$CASE: as with Qt alone, no popup" [ "$fkind" = none ]
  else
    e2e_check "$CASE: the face's popup shows where Qt's does" [ "$fkind" = face ]
    if [ "$fkind" = face ]; then
      e2e_check "$CASE: its top is Qt's ($fy, Qt $qy)" [ "$fy" -eq "$qy" ]
      local_diff=$(((2 * fx + fw) - (2 * qx + qw)))
      e2e_check "$CASE: its middle is Qt's within a pixel ($((fx + fw / 2)), Qt $((qx + qw / 2)))" \
        [ "${local_diff#-}" -le 2 ]
      e2e_check "$CASE: its text" [ "$ftext" = "${TEXT[$CASE]}" ]
    fi
    want=$TITLE
    [ "$CASE" = dialog ] && want="$TITLE Dialog"
    for r in qt face; do
      e2e_check "$CASE: the program's window stays active with $r's popup" \
        [ "${ACTIVE[$r.$CASE]}" = "$want" ]
    done
  fi
  e2e_check "$CASE: the program hears the same (${HEARD[qt.$CASE]:-nothing})" \
    [ "${HEARD[qt.$CASE]}" = "${HEARD[face.$CASE]}" ]
done
e2e_check "the link's click reaches the program with Qt" [ "${HEARD[qt.link]}" = "clicked topic:orders " ]
e2e_check "F1 reaches the widget that takes it, with Qt" [ "${HEARD[qt.own-f1]}" = "own-f1 " ]
e2e_done
