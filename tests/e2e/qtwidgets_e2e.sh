#!/bin/bash
# The Qt face's example, a plain Qt Widgets program, on a real X server with a window manager:
# Shift+F1, the title bar's "?" (the client message a window manager sends for it), the Help
# menu's "What's This?", the window's own help, F1 with help of a widget's own and borrowed from
# its group box, a rich text and its link, the "more" line opening the help viewer, a click on
# another program ending the mode, menus in the mode and F1 in an open menu, a tool bar's button,
# and one popup compared pixel for pixel with the class library's own popup for the same entry.
# Usage: qtwidgets_e2e.sh EXAMPLE HELLO CONTEXTHELP POPUPTWIN SHADOWCHECK [CURSORCHECK]
# With KIV_SAVE_PICTURE set, the window with a popup is saved as docs/qtwidgets.png.
set -u
EXAMPLE=${1:?usage: qtwidgets_e2e.sh EXAMPLE HELLO CONTEXTHELP POPUPTWIN SHADOWCHECK [CURSORCHECK]}
HELLO=${2:?} CONTEXTHELP=${3:?} TWIN=${4:?} SHADOWCHECK=${5:?} CURSORCHECK=${6:-}
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib.sh"

E2E_OUT=${E2E_OUT:-$PWD/e2e-qtwidgets}
rm -rf "$E2E_OUT"
e2e_start
command -v compare >/dev/null || { echo "SKIP: compare (ImageMagick) is not installed"; exit 77; }
xsetroot -solid '#3080C0' 2>/dev/null
read -r SW SH < <(xdpyinfo | awk '/dimensions:/{split($2, d, "x"); print d[1], d[2]}')

e2e_spawn "$E2E_OUT/example.log" "$EXAMPLE" --report
PID=$E2E_LAST_PID
e2e_log "$E2E_OUT/example.log"
WIN=$(e2e_wait_window "Qt Widgets Example") || e2e_abort "the window did not show"
e2e_until 10 grep -qx ready "$E2E_OUT/example.log" || e2e_abort "the example reported no places"
e2e_check "the window is active" e2e_wait_active "Qt Widgets Example"
read -r FX FY _ _ < <(e2e_geometry "$WIN")

place() { # place NAME -> the widget's "X Y W H" on the screen
  awk -v n="$1" -v fx="$FX" -v fy="$FY" '$1 == "widget" && $2 == n {
    print fx + $3, fy + $4, $5, $6; found = 1; exit } END { exit !found }' "$E2E_OUT/example.log"
}
centre() { local x y w h; read -r x y w h < <(place "$1"); echo $((x + w / 2)) $((y + h / 2)); }
popup_id() { e2e_find_window KivHelpPopUp; }
popup_gone() { [ -z "$(popup_id)" ]; }
popup_shown() { [ -n "$(popup_id)" ]; }
# The box (the window less its 6-pixel shadow) centred on the widget's left edge, 8 pixels below
# its top, kept on the screen: at 0 on the left, at 10 from the edge on the right.
popup_beside() { # popup_beside NAME
  local id x y w h wx wy want
  id=$(popup_id) && [ -n "$id" ] || return 1
  read -r x y w h < <(e2e_geometry "$id")
  read -r wx wy _ _ < <(place "$1")
  want=$((wx - (w - 6) / 2))
  [ "$want" -lt 0 ] && want=0
  [ $((want + w)) -gt "$SW" ] && want=$((SW - w - 10))
  [ "$x" -eq "$want" ] && [ "$y" -eq $((wy + 8)) ]
}
check_beside() { # check_beside WHAT NAME: within 3 s the popup lies beside the widget
  if e2e_until 3 popup_beside "$2"; then
    e2e_ok "$1"
  else
    e2e_fail "$1"
    echo "  popup: $(popup_shown && e2e_geometry "$(popup_id)"), widget: $(place "$2")" >&2
  fi
}
moved_to() { local x; read -r x _ _ _ < <(e2e_geometry "$WIN"); [ "$x" -le $(($1 + 10)) ] && [ "$x" -ge "$1" ]; }
dismiss() { e2e_key Escape; e2e_until 3 popup_gone; }
activate() { xdotool windowactivate --sync "$WIN" 2>/dev/null; e2e_wait_active "Qt Widgets Example"; }
cursor() { [ -n "$CURSORCHECK" ] && "$CURSORCHECK"; }
cursor_is() { [ "$(cursor)" = "$1" ]; }
cursor_is_not() { [ "$(cursor)" != "$1" ]; }
# Entering a mode shows in the cursor; without the cursor tool, a pause instead.
wait_mode() { if [ -n "$CURSORCHECK" ]; then e2e_until 3 cursor_is_not "$ARROW"; else sleep 0.5; fi; }
box_painted() { e2e_wait_pixel $(($1 + 3)) $(($2 + 3)) 255,255,232 3; } # box_painted X Y
viewer_shows() { e2e_viewer_shows "Qt Widgets Example Help" "$1"; } # viewer_shows TOPIC-TITLE
close_viewer() { e2e_close_viewers "Qt Widgets Example Help"; }
windows_shown() { xdotool search --onlyvisible --pid "$PID" 2>/dev/null | wc -l; }
more_windows_than() { [ "$(windows_shown)" -gt "$1" ]; }
menu_whats_this() { # with the pointer over the form: the menu's only item
  local before
  before=$(windows_shown)
  e2e_key alt+h
  e2e_until 3 more_windows_than "$before" || e2e_fail "the Help menu did not open"
  e2e_key Return
  wait_mode
}

# ---- Shift+F1, the shortcut of the Help menu's "What's This?": the mode, then a click on the
# name field shows its What's This text beside it, kept to the screen's left edge.
xdotool windowmove "$WIN" 0 40
e2e_until 3 moved_to 0 || e2e_fail "the window did not move to the left edge"
read -r FX FY _ _ < <(e2e_geometry "$WIN")
sleep 0.3 # Qt hears of the move after the window manager has made it
xdotool mousemove $(centre orderForm)
ARROW=$(cursor)
e2e_key shift+F1
wait_mode
e2e_mark
e2e_click $(centre nameEdit)
check_beside "Shift+F1, then a click on the name field, shows its help beside it" nameEdit
dismiss
e2e_expect "the popup's end is told" "help-done popup"

# ---- The title bar's "?": What's This mode with the question cursor; a click picks the widget.
e2e_check "the window offers the window manager a help button" \
  bash -c "xprop -id $WIN WM_PROTOCOLS | grep -q _NET_WM_CONTEXT_HELP"
"$CONTEXTHELP" "$WIN" || e2e_fail "the context help message could not be sent"
if [ -n "$CURSORCHECK" ]; then
  e2e_check "the mode shows a cursor of its own" e2e_until 3 cursor_is_not "$ARROW"
  QUESTION=$(cursor)
  echo "  cursors: $ARROW outside the mode, $QUESTION in it"
else
  sleep 0.5
fi
e2e_click $(centre newsCheck)
check_beside "the title bar's \"?\", then a click on the check box, shows its help" newsCheck
dismiss

# ---- The Help menu's "What's This?", then a click.
menu_whats_this
e2e_click $(centre largeRadio)
check_beside "\"What's This?\" from the menu, then a click, shows the radio button's help" \
  largeRadio
dismiss

# ---- In the mode, a click on the File menu's title opens the menu with the mode still on; a
# click on its "Send" item shows the action's help beside the item, the menu closed.
windows_are() { [ "$(windows_shown)" -eq "$1" ]; }
xdotool mousemove $(centre orderForm)
BEFORE=$(windows_shown)
e2e_key shift+F1
wait_mode
e2e_click $(centre fileMenuTitle)
e2e_check "in the mode, a click on the File menu's title opens the menu" \
  e2e_until 3 more_windows_than "$BEFORE"
e2e_until 3 place sendAction >/dev/null || e2e_fail "the example reported no places of the menu's items"
xdotool mousemove $(centre newAction)
if [ -n "$CURSORCHECK" ]; then
  e2e_check "... with the question cursor over its items" e2e_until 3 cursor_is "$QUESTION"
fi
e2e_mark
e2e_click $(centre sendAction)
check_beside "... and a click on its \"Send\" item shows the action's help beside the item" sendAction
e2e_check "... the menu closed, no window up but the face's popup" e2e_until 3 windows_are $((BEFORE + 1))
dismiss
e2e_expect "... and the end of help is told" "help-done popup"

# ---- A click beside the menu opened in the mode closes it, the mode still on: the next click, on
# the name field, shows the name field's help.
e2e_key shift+F1
wait_mode
e2e_click $(centre fileMenuTitle)
e2e_until 3 more_windows_than "$BEFORE" || e2e_fail "in the mode, the File menu did not open again"
read -r _ GY _ GH < <(place sizeGroup)
e2e_click $((FX + 3)) $((GY + GH / 2)) # the form's bare margin, clear of the menu
e2e_check "a click beside the menu opened in the mode closes it" e2e_until 3 windows_are "$BEFORE"
e2e_check "... and shows no popup" popup_gone
e2e_click $(centre nameEdit)
check_beside "... and the mode goes on: a click on the name field then shows its help" nameEdit
dismiss

# ---- Shift+F1 and F1 on the highlighted item of an open menu: the action's help in the face's
# popup beside the item, the menu closed, no popup of Qt's own; Escape ends it, leaving nothing.
for KEY in shift+F1 F1; do
  activate
  xdotool mousemove $(centre orderForm)
  e2e_key alt+f
  e2e_until 3 more_windows_than "$BEFORE" || e2e_fail "alt+F did not open the File menu"
  e2e_key Down # from "New order" to "Send"
  e2e_key "$KEY"
  check_beside "$KEY on the open menu's highlighted \"Send\" shows its help beside it" sendAction
  e2e_check "... the menu closed, no window up but the face's popup" \
    e2e_until 3 windows_are $((BEFORE + 1))
  e2e_key Escape
  e2e_check "... and one Escape leaves no window of help behind" e2e_until 3 windows_are "$BEFORE"
done

# ---- In the mode, a click on the tool bar's button, a list's item or a tab shows its help beside
# it: the button's action's, the item's, the tab's.
for PART in "newButton tool bar's button" "wrapList.1 list's second item" "deliveryBar.1 second tab"; do
  activate
  xdotool mousemove $(centre orderForm)
  e2e_key shift+F1
  wait_mode
  e2e_click $(centre "${PART%% *}")
  check_beside "in the mode, a click on the ${PART#* } shows its help beside it" "${PART%% *}"
  dismiss
done

# ---- The window's own help: a click on a bare part of the form (its left margin, beside the
# size group) shows the help of the window as a whole, beside the window.
menu_whats_this
read -r _ GY _ GH < <(place sizeGroup)
e2e_click $((FX + 3)) $((GY + GH / 2))
check_beside "\"What's This?\", then a click on the form's bare margin, shows the window's help" \
  orderWindow
dismiss

# ---- F1 on a widget with help of its own, and on one without inside a group box that has help.
activate
xdotool mousemove $(centre orderForm)
e2e_click $(centre nameEdit) # the focus where the tab order starts
e2e_key Tab Tab              # the check box
xdotool mousemove $((SW - 5)) $((SH - 5)) # the pointer out of the pictures
sleep 0.3
e2e_shot before-rich
e2e_key F1
check_beside "F1 shows the focused check box's help beside it" newsCheck
e2e_check "... and the window stays the active one under it" e2e_is_active "Qt Widgets Example"
# Its help is rich text, in the same box with the same margins and shadow, its link (the text's
# first words) in blue; the pointing hand over the link, and a click on it tells the check box.
read -r PX PY PW PH < <(e2e_geometry "$(popup_id)")
box_painted "$PX" "$PY" || e2e_fail "the rich text's popup is not painted"
e2e_shot rich
SHADOW=$("$SHADOWCHECK" "$E2E_OUT/before-rich.png" "$E2E_OUT/rich.png" "$PX" "$PY" "$PW" "$PH" 0 2>&1)
if grep -q ' 0 wrong$' <<<"$SHADOW"; then
  e2e_ok "the rich text's margins and shadow: $(tail -n 1 <<<"$SHADOW")"
else
  e2e_fail "the rich text's margins and shadow:"
  echo "$SHADOW" >&2
fi
BLUE=$(convert "$E2E_OUT/rich.png" -crop "${PW}x$PH+$PX+$PY" +repage -alpha off \
  -fill black +opaque '#0000FF' -fill white -opaque '#0000FF' -format '%[fx:int(mean*w*h+0.5)]' info:)
e2e_check "... its link is blue ($BLUE pixels)" test "${BLUE:-0}" -gt 20
if [ -n "$CURSORCHECK" ]; then
  xdotool mousemove $((PX + 8 + 4)) $((PY + 4 + 6))
  e2e_check "... the pointing hand over the link" e2e_until 3 cursor_is_not "$ARROW"
  xdotool mousemove $((PX + 8 + 4)) $((PY + PH - 6 - 6))
  e2e_check "... and the arrow over the rest of the text" e2e_until 3 cursor_is "$ARROW"
fi
e2e_mark
e2e_click $((PX + 8 + 4)) $((PY + 4 + 6))
e2e_expect "a click on the link ends the popup and tells the check box its target" \
  "help-done popup" "link #newsletter"
e2e_check "... and the popup goes" e2e_until 3 popup_gone
e2e_key Tab                  # the small size, which has no help
e2e_key F1
check_beside "F1 on the small size shows the group box's help beside the group box" sizeGroup
dismiss

# ---- F1 on the colour list's popup, whose entry has a topic, opens the topic in the viewer.
e2e_key shift+Tab shift+Tab # the colour list
e2e_key F1
check_beside "F1 on the colour list shows its help beside it" colourCombo
e2e_key F1
e2e_check "F1 on that popup opens its topic in the help viewer" e2e_until 5 viewer_shows Colours
e2e_check "... and the popup goes" e2e_until 3 popup_gone
close_viewer
# A click at the right end of its "more" line does the same.
activate
e2e_key F1
check_beside "F1 on the colour list shows its help again" colourCombo
read -r PX PY PW PH < <(e2e_geometry "$(popup_id)")
# The line's right end: 8 pixels in from the box's right edge, 2 up from its bottom; the box is
# the window without its 6-pixel shadow.
e2e_click $((PX + PW - 6 - 8 - 4)) $((PY + PH - 6 - 2 - 4))
e2e_check "a click on the \"more\" line opens the topic too" e2e_until 5 viewer_shows Colours
close_viewer

# ---- The same popup pixel for pixel as the class library's, over the same window: the twin
# shows the component's popup for the same entry at the same place while the example's window
# stays as it was.
activate
xdotool mousemove $((SW - 5)) $((SH - 5)) # the pointer out of the pictures
sleep 0.3
e2e_shot before
e2e_key F1
e2e_until 3 popup_beside colourCombo || e2e_fail "the colour list's popup did not show again"
read -r PX PY PW PH < <(e2e_geometry "$(popup_id)")
box_painted "$PX" "$PY" || e2e_fail "the example's popup is not painted"
crop() { import -window root -crop "${PW}x$PH+$PX+$PY" +repage "$E2E_OUT/$1.png" 2>/dev/null; }
e2e_shot example
crop example-popup
# The shadow over the Qt window: what lay beneath, darkened on every other pixel.
SHADOW=$("$SHADOWCHECK" "$E2E_OUT/before.png" "$E2E_OUT/example.png" "$PX" "$PY" "$PW" "$PH" 1 2>&1)
if grep -q ' 0 wrong$' <<<"$SHADOW"; then
  e2e_ok "the example's margins and shadow: $(tail -n 1 <<<"$SHADOW")"
else
  e2e_fail "the example's margins and shadow:"
  echo "$SHADOW" >&2
fi
if [ -n "${KIV_SAVE_PICTURE:-}" ]; then # the window with its frame and the popup, a margin round
  read -r WX WY WW WH < <(e2e_geometry "$WIN")
  IFS=', ' read -r EL ER ET EB < <(xprop -id "$WIN" _NET_FRAME_EXTENTS | sed 's/.*= //')
  WX=$((WX - EL)) WY=$((WY - ET)) WW=$((WW + EL + ER)) WH=$((WH + ET + EB))
  L=$((WX < PX ? WX : PX)) T=$((WY < PY ? WY : PY))
  [ "$L" -gt 12 ] && L=$((L - 12)) || L=0
  [ "$T" -gt 12 ] && T=$((T - 12)) || T=0
  import -window root -crop "$((WX + WW + 12 - L))x$((WY + WH + 12 - T))+$L+$T" +repage \
    "$HERE/../../docs/qtwidgets.png" 2>/dev/null
fi
dismiss
read -r CX CY _ _ < <(place colourCombo)
TEXT=$(sed -n 's/.*"text": "\(The colour[^"]*\)".*/\1/p' "$(dirname "$EXAMPLE")/qtwidgets.json")
[ -n "$TEXT" ] || e2e_fail "the colour list's text is not in the table beside the example"
e2e_spawn "$E2E_OUT/twin.log" "$TWIN" "$CX" "$CY" 2 "$TEXT"
TWIN_PID=$E2E_LAST_PID
e2e_until 5 grep -qx shown "$E2E_OUT/twin.log" || e2e_fail "the twin showed no popup"
e2e_until 3 popup_shown
read -r TX TY TW TH < <(e2e_geometry "$(popup_id)")
box_painted "$TX" "$TY" || e2e_fail "the twin's popup is not painted"
e2e_check "the twin's popup lies where the example's lay ($TX,$TY ${TW}x$TH, $PX,$PY ${PW}x$PH)" \
  test "$TX $TY $TW $TH" = "$PX $PY $PW $PH"
crop twin-popup
DIFF=$(compare -metric AE "$E2E_OUT/example-popup.png" "$E2E_OUT/twin-popup.png" \
  "$E2E_OUT/popup-diff.png" 2>&1)
e2e_check "the example's popup is the component's, pixel for pixel: $DIFF of $((PW * PH)) differ" \
  test "$DIFF" = 0
e2e_key Escape
e2e_check "the twin ends with its popup" e2e_until 3 e2e_gone "$TWIN_PID"

# ---- Another program: its mouse help mode shows the component's question cursor, the same as
# the example's; and a click on it ends the example's mode without help.
e2e_spawn "$E2E_OUT/hello.log" "$HELLO"
HELLO_WIN=$(e2e_wait_window Hello) || e2e_abort "the other program did not show"
e2e_wait_active Hello
read -r HX HY _ _ < <(e2e_geometry "$HELLO_WIN")
if [ -n "$CURSORCHECK" ]; then
  e2e_click $((HX + 298)) $((HY + 96)) # its question-mark button
  xdotool mousemove $((HX + 150)) $((HY + 70))
  if e2e_until 3 cursor_is "$QUESTION"; then
    e2e_ok "the class library's question cursor is the example's"
  else
    e2e_fail "the class library's question cursor $(cursor) is not the example's $QUESTION"
  fi
  e2e_key Escape
fi
activate
xdotool mousemove $(centre orderForm)
menu_whats_this
e2e_mark
e2e_click $((HX + 200)) $((HY + 70)) # on the other program's form, clear of the example's window
e2e_expect "a click on another program ends the mode without help" "help-done none"
e2e_check "... and shows no popup" popup_gone
activate
e2e_click $(centre newsCheck)
sleep 0.5
e2e_check "... and a click on the example afterwards is an ordinary one" popup_gone
# The other program's window over the example's: a click there is on the other program, whatever
# lies beneath it.
activate
xdotool mousemove $(centre orderForm)
menu_whats_this
xdotool windowmove "$HELLO_WIN" $((FX + 20)) $((FY + 40))
xdotool windowraise "$HELLO_WIN"
sleep 0.5
e2e_mark
e2e_click $(centre nameEdit) # the name field lies beneath the other program's form here
e2e_expect "a click on another program's window over the example's ends the mode without help" \
  "help-done none"
e2e_check "... and shows no popup" popup_gone
xdotool windowmove "$HELLO_WIN" "$HX" "$HY"

# ---- At the screen's right edge the popup keeps 10 pixels from it.
read -r _ _ FW _ < <(e2e_geometry "$WIN")
xdotool windowmove "$WIN" $((SW - FW - 4)) 40
e2e_until 3 moved_to $((SW - FW - 14)) || e2e_fail "the window did not move to the right edge"
read -r FX FY _ _ < <(e2e_geometry "$WIN")
sleep 0.3
activate
e2e_key Tab Tab Tab # from the check box past the size and OK to Close
e2e_key F1
check_beside "F1 on the close button shows its help, kept off the right edge" closeButton
read -r PX _ PW _ < <(e2e_geometry "$(popup_id)")
e2e_check "... 10 pixels off it (its right end at $((PX + PW)))" test $((PX + PW)) -eq $((SW - 10))
dismiss

activate
e2e_key ctrl+q
e2e_check "Quit ends the program" e2e_until 5 e2e_gone "$PID"
e2e_done
