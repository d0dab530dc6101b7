#!/bin/bash
# The demonstration program on a real X server with a window manager, driven as a user would:
# F1, "What's This?", mouse help mode on the three forms, the hotspot line and the help viewer,
# the screen beneath the popup, keys typed ahead, the dialog's own popup look, the dialog
# minimised and brought back, and the end of the program.
# Usage: demo_e2e.sh KIVHDEMO SHADOWCHECK
set -u
DEMO=${1:?usage: demo_e2e.sh KIVHDEMO SHADOWCHECK}
SHADOWCHECK=${2:?usage: demo_e2e.sh KIVHDEMO SHADOWCHECK}
source "$(dirname "$0")/lib.sh"

E2E_OUT=${E2E_OUT:-$PWD/e2e-demo}
rm -rf "$E2E_OUT"
e2e_start

MAIN_TITLE="TKivHelp Component Demonstration"
# A desktop colour that a shadow shows over (the bare server's root is black).
command -v xsetroot >/dev/null || { echo "SKIP: xsetroot is not installed"; exit 77; }
xsetroot -solid '#3080C0'
# Another program, in the top left corner, away from the demonstration's forms.
command -v xmessage >/dev/null || { echo "SKIP: xmessage is not installed"; exit 77; }
e2e_spawn "$E2E_OUT/xmessage.log" xmessage -geometry +10+10 -name Other "Another program"
OTHER=$(e2e_wait_window Other) || e2e_abort "xmessage did not show"
e2e_spawn "$E2E_OUT/demo.log" "$DEMO"
DEMO_PID=$E2E_LAST_PID
MAIN=$(e2e_wait_window "$MAIN_TITLE") || e2e_abort "the main form did not show"
e2e_check "the main form is active after start-up" e2e_wait_active "$MAIN_TITLE"
sleep 0.3
read -r MX MY MW MH < <(e2e_geometry "$MAIN")
e2e_check "the main form's client area is its outer size less the frame" test "${MW}x${MH}" = "431x274"

# Screen point of a control at (L, T) of the main form's client area; radio buttons sit in the
# group box at (8, 84).
at() { echo $((MX + $1)) $((MY + $2)); }
popup_id() { e2e_find_window KivHelpPopUp; }
popup_gone() { [ -z "$(popup_id)" ]; }
popup_up() { [ -n "$(popup_id)" ]; }
windows_of_demo() { xdotool search --all --onlyvisible --pid "$DEMO_PID" --name '.*' | wc -l; }
# The popup's box is centred on the control's left edge, its top 8 pixels below the control's.
popup_beside() { # popup_beside SCREEN_LEFT SCREEN_TOP
  local id x y w h
  id=$(popup_id) && [ -n "$id" ] || return 1
  read -r x y w h < <(e2e_geometry "$id")
  local want_x=$(($1 - (w - 6) / 2))
  [ "$want_x" -lt 0 ] && want_x=0
  [ "$x" -eq "$want_x" ] && [ "$y" -eq $(($2 + 8)) ]
}
popup_geometry() { e2e_geometry "$(popup_id)"; }
dismiss() { e2e_key Escape; e2e_until 3 popup_gone; }
speed_button_pixel() { e2e_pixel $((MX + 389)) $((MY + 5)); }
viewer_shows() { e2e_viewer_shows "TKivHelp Help" "$1"; } # viewer_shows TOPIC-TITLE
close_viewer() {
  e2e_close_viewers "TKivHelp Help"
  xdotool windowactivate --sync "$MAIN" 2>/dev/null
  sleep 0.3
}

# ---- The classic look: "Dialog..." (336, 196, 77 x 25) is a face of the form's colour in a
# raised bevel, white at the top and left, black outside dark grey at the bottom and right; the
# group box's caption sits on its etched frame line, 6 pixels below the box's top.
FACE=192,192,192 WHITE=255,255,255 BLACK=0,0,0 DARK=128,128,128
e2e_check "a button's face is the classic face colour" e2e_wait_pixel $(at 340 200) $FACE
e2e_check "... as is the form around it" e2e_pixel_is $(at 332 208) $FACE
bevel_ok() {
  e2e_pixel_is $(at 336 196) $WHITE && e2e_pixel_is $(at 374 196) $WHITE &&
    e2e_pixel_is $(at 336 208) $WHITE && e2e_pixel_is $(at 337 208) $FACE &&
    e2e_pixel_is $(at 412 220) $BLACK && e2e_pixel_is $(at 374 220) $BLACK &&
    e2e_pixel_is $(at 412 208) $BLACK && e2e_pixel_is $(at 411 208) $DARK &&
    e2e_pixel_is $(at 374 219) $DARK && e2e_pixel_is $(at 410 218) $FACE
}
e2e_check "... in a raised bevel" bevel_ok
group_frame_ok() {
  e2e_pixel_is $(at 123 89) $FACE && e2e_pixel_is $(at 123 90) $DARK && e2e_pixel_is $(at 123 91) $WHITE
}
e2e_check "the group box's frame line runs through its caption's line" group_frame_ok
e2e_shot classic-look

# ---- The captions in the stand-in for the classic dialog face: Label2's sentence (369 pixels
# of label, 364 of text) ends inside the label instead of being cut off at its edge.
ink_right() { # ink_right X Y W H -> the last column of that strip not in the form's grey, or -1
  import -window root -crop "${3}x${4}+${1}+${2}" -depth 8 txt:- 2>/dev/null |
    awk -F'[,:]' 'BEGIN { r = -1 } /^[0-9]/ && !/#C0C0C0/ { if ($1 + 0 > r) r = $1 + 0 }
      END { print r }'
}
label2_whole() {
  local r
  r=$(ink_right $(at 8 4) 369 13)
  [ "$r" -ge 350 ] && [ "$r" -lt 364 ]
}
e2e_check "Label2's sentence is drawn whole, inside the label" e2e_until 3 label2_whole

# ---- F1 right after start-up: bExit's help beside bExit, with the hotspot line.
UP_PIXEL=$(speed_button_pixel)
e2e_key F1
e2e_check "F1 at start-up shows a popup" e2e_until 3 popup_up
e2e_check "... beside bExit" popup_beside $(at 336 224)
e2e_check "... and the main form stays the active window" e2e_is_active "$MAIN_TITLE"
e2e_shot f1-exit
read -r PX PY PW PH < <(popup_geometry)
# The hotspot: the "more" line's cell, right-aligned 8 pixels in from the box's right edge and
# 2 pixels above the frame's bottom; a press inside it asks for the entry's topic.
e2e_click $((PX + PW - 6 - 8 - 10)) $((PY + PH - 6 - 3 - 2 - 4))
e2e_check "a press on the hotspot line hides the popup" e2e_until 3 popup_gone
e2e_check "... and opens the help topic of context 1" e2e_until 5 viewer_shows "What is popup help?"
close_viewer

# ---- The screen beneath each showing: at alternating places, every pixel of the popup's
# untouched margins is the screen as it was just before that showing, and every pixel of its
# shadow bands that picture ANDed with the stipple.
shadow_over() { # shadow_over NAME MORE LEFT TOP: F1 on the control at (LEFT, TOP), compared
  local x y w h
  e2e_shot "$1-before"
  e2e_key F1
  e2e_until 3 popup_beside $(at "$3" "$4") || { echo "  no popup beside ($3, $4): $(popup_geometry)"; dismiss; return 1; }
  read -r x y w h < <(popup_geometry)
  e2e_until 3 bash -c "import -window root '$E2E_OUT/$1-after.png' 2>/dev/null &&
    '$SHADOWCHECK' '$E2E_OUT/$1-before.png' '$E2E_OUT/$1-after.png' $x $y $w $h $2 \
      >'$E2E_OUT/$1-check.log' 2>&1"
  local ok=$?
  sed 's/^/  /' "$E2E_OUT/$1-check.log"
  dismiss
  return $ok
}
focus_at() { # focus_at LEFT TOP: a click there, once the main form has the activation back
  e2e_wait_active "$MAIN_TITLE"
  e2e_click $(at "$1" "$2")
  sleep 0.3
}
e2e_check "the screen beneath the popup of bExit" shadow_over exit 1 336 224
focus_at 146 96
e2e_check "... of the memo, shown elsewhere" shadow_over memo 0 140 92
focus_at 100 48
e2e_check "... of the check box" shadow_over checkbox 0 8 40
e2e_wait_active "$MAIN_TITLE"
e2e_key shift+Tab
sleep 0.3
e2e_check "... of bExit again" shadow_over exit-again 1 336 224

# ==== BEGIN keys typed ahead ============================================================
# Keys typed at once, with no delay between them, each step checked: the popup's showings are
# read off the X server (mapwatch), so that "hidden and shown again" is told from "never
# hidden". Then each combination in E2E_TRIALS trials (20 unless set), one check for all.
TRIALS=${E2E_TRIALS:-20}
MAPWATCH=${E2E_MAPWATCH:-$(dirname "$SHADOWCHECK")/mapwatch}
ID='0x[0-9a-f]+'
if [ -x "$MAPWATCH" ]; then
  e2e_spawn "$E2E_OUT/popup-maps.log" "$MAPWATCH" KivHelpPopUp
  e2e_until 5 grep -qx ready "$E2E_OUT/popup-maps.log" || e2e_fail "mapwatch did not start"
else
  e2e_fail "no mapwatch at $MAPWATCH: the keys typed ahead are not checked"
fi
maps_mark() { e2e_log "$E2E_OUT/popup-maps.log"; e2e_mark; }
maps_show() { e2e_since_mark | tr '\n' ' '; } # what the server reported since the mark
maps_are() { e2e_until 3 e2e_in_order "$@"; } # maps_are "unmap ID" "map ID"...
exit_help_up() { popup_beside $(at 336 224); }
# The trials' start: bExit focused (the check box clicked, then Shift+Tab) and no popup.
focus_on_exit() {
  popup_gone || { e2e_key Escape; e2e_until 3 popup_gone; } || return 1
  e2e_click $(at 100 48)
  e2e_key shift+Tab
}
# ... and bExit's help up; kept from the trial before where it is up still.
exit_help_shown() {
  exit_help_up && return 0
  focus_on_exit || return 1
  e2e_key F1
  e2e_until 3 exit_help_up
}
WHY=""
trial_escape_f1() {
  exit_help_shown || { WHY="bExit's help did not come up to start from"; return 1; }
  maps_mark
  xdotool key --delay 0 Escape F1
  if ! maps_are "unmap $ID" "map $ID"; then
    WHY="not hidden and shown again; the server reported: $(maps_show)"
    return 1
  fi
  e2e_until 3 exit_help_up || { WHY="shown again, but not beside bExit"; return 1; }
}
trial_escape_tab() {
  exit_help_shown || { WHY="bExit's help did not come up to start from"; return 1; }
  maps_mark
  xdotool key --delay 0 Escape Tab
  maps_are "unmap $ID" || { WHY="the popup did not hide"; return 1; }
  e2e_key F1
  if ! e2e_until 3 popup_beside $(at 8 40); then
    WHY="F1 after it showed no help beside the check box: $(popup_geometry 2>/dev/null)"
    return 1
  fi
  dismiss
}
# Shown and hidden again: the end without a popup told from an F1 that went nowhere.
trial_f1_escape() {
  exit_help_up && dismiss
  focus_on_exit || { WHY="the popup did not go to start from"; return 1; }
  maps_mark
  xdotool key --delay 0 F1 Escape
  if ! maps_are "map $ID" "unmap $ID"; then
    WHY="not shown and hidden; the server reported: $(maps_show)"
    return 1
  fi
  popup_gone || { WHY="a popup is up at the end"; return 1; }
}
trials() { # trials WHAT TRIAL: TRIALS runs of it, each failure said, then one check for all
  local what=$1 trial=$2 ok=0 i t0=$(date +%s%N)
  for ((i = 1; i <= TRIALS; i++)); do
    WHY=""
    if "$trial"; then ok=$((ok + 1)); else echo "  $what, trial $i: $WHY"; fi
  done
  echo "  ($TRIALS trials in $((($(date +%s%N) - t0) / 1000000)) ms)"
  e2e_check "$what: $ok of $TRIALS trials" test "$ok" = "$TRIALS"
}

e2e_wait_active "$MAIN_TITLE"
e2e_key F1
e2e_check "F1 shows bExit's help" e2e_until 3 exit_help_up
maps_mark
xdotool key --delay 0 Escape F1
e2e_check "Escape F1 typed at once: the popup hides and shows again" maps_are "unmap $ID" "map $ID"
e2e_check "... beside bExit: F1 asks for bExit's help again" e2e_until 3 exit_help_up
sleep 0.5
e2e_check "... and opens no help topic for the hidden popup" \
  test -z "$(xdotool search --onlyvisible --name '^TKivHelp Help' 2>/dev/null)"
maps_mark
xdotool key --delay 0 Escape Tab
e2e_check "Escape Tab typed at once: the popup hides" maps_are "unmap $ID"
e2e_key F1
e2e_check "... and the Tab moved the focus on to the check box" \
  e2e_until 3 popup_beside $(at 8 40)
dismiss
close_viewer
trials "Escape F1 typed at once hides the popup and shows it again" trial_escape_f1
trials "Escape Tab typed at once hides the popup and moves the focus on" trial_escape_tab
trials "F1 Escape typed at once shows the popup and hides it again" trial_f1_escape
popup_gone || dismiss
close_viewer
# ==== END keys typed ahead ==============================================================

# ---- begin: keys of other names hide the popup ------------------------------------------------
# Any key hides the popup, also the logo keys, the menu key and AltGr, which X reports as Super,
# Menu and ISO_Level3_Shift (xdotool maps a spare keycode to a keysym the keymap lacks).
for key in Super_L Super_R Menu ISO_Level3_Shift; do
  popup_up && dismiss # left up by the key before, a fault already counted
  e2e_wait_active "$MAIN_TITLE"
  e2e_key F1
  e2e_until 3 popup_up || { e2e_fail "F1 shows a popup before $key"; continue; }
  xdotool key "$key"
  e2e_check "$key hides the popup" e2e_until 3 popup_gone
done
# ---- end: keys of other names hide the popup --------------------------------------------------

# ---- F1 on the memo, on the group box and on RadioButton2.
e2e_click $(at 200 200)
e2e_key F1
e2e_check "F1 on the memo shows the memo's help beside it" e2e_until 3 popup_beside $(at 140 92)
dismiss
e2e_click $(at 24 132)
e2e_key F1
e2e_check "F1 on RadioButton2 shows the group box's help beside the group box" \
  e2e_until 3 popup_beside $(at 8 84)
dismiss
e2e_key shift+F1
e2e_check "Shift+F1 does the same" e2e_until 3 popup_beside $(at 8 84)
dismiss

# ---- "What's This?" on RadioButton3: RadioButton1's text beside RadioButton3.
BEFORE=$(windows_of_demo)
e2e_click $(( MX + 16 + 50 )) $(( MY + 144 + 8 )) 3
e2e_check "a right click on RadioButton3 opens the menu" e2e_until 3 test "$(windows_of_demo)" -gt "$BEFORE"
e2e_click $(( MX + 16 + 50 + 20 )) $(( MY + 144 + 8 + 10 ))
e2e_check "\"What's This?\" on RadioButton3 shows help beside RadioButton3" \
  e2e_until 3 popup_beside $(at 16 144)
e2e_shot whats-this-radiobutton3
dismiss

# ---- begin: a right press leaves the keyboard focus where it was -----------------------------
# "What's This?" on the check box and on bOrder, then F1: the help of the control that had the
# focus before (the memo), not of the control right-clicked.
for spot in "8 40 30 48" "336 120 374 132"; do # the control's left and top, the point pressed
  read -r L T X Y <<<"$spot"
  e2e_wait_active "$MAIN_TITLE"
  e2e_click $(at 200 200)
  BEFORE=$(windows_of_demo)
  e2e_click $(at "$X" "$Y") 3
  e2e_until 3 test "$(windows_of_demo)" -gt "$BEFORE" || { e2e_fail "no menu at ($X, $Y)"; continue; }
  e2e_click $((MX + X + 20)) $((MY + Y + 10))
  e2e_check "\"What's This?\" on the control at ($L, $T) shows its help" \
    e2e_until 3 popup_beside $(at "$L" "$T")
  dismiss
  e2e_key F1
  e2e_check "... then F1 shows the help of the memo, which kept the focus" \
    e2e_until 3 popup_beside $(at 140 92)
  dismiss
done
# ---- end: a right press leaves the keyboard focus where it was -------------------------------

# ---- No menu on the memo, the speed button or the bare form.
for spot in "200 200" "400 16" "260 260"; do
  BEFORE=$(windows_of_demo)
  e2e_click $(at $spot) 3
  sleep 0.4
  e2e_check "a right click at ($spot) opens no menu" test "$(windows_of_demo)" -eq "$BEFORE"
  e2e_key Escape
done

# ---- Mouse help mode: the question-mark button stays down until the popup hides.
e2e_click $(at 400 16)
e2e_check "the question-mark button goes down" e2e_until 2 test "$(speed_button_pixel)" != "$UP_PIXEL"
e2e_key Escape
e2e_check "Escape in mouse help mode brings it up again, with no popup" \
  e2e_until 2 test "$(speed_button_pixel)" = "$UP_PIXEL"
e2e_check "... and shows nothing" popup_gone
e2e_click $(at 400 16)
e2e_click $(at 100 20)
e2e_check "a pick on Label2 shows its help beside it" e2e_until 3 popup_beside $(at 8 4)
e2e_check "the button stays down while the popup is up" test "$(speed_button_pixel)" != "$UP_PIXEL"
e2e_key a
e2e_check "any key hides the popup" e2e_until 3 popup_gone
e2e_check "... and the button comes up" e2e_until 2 test "$(speed_button_pixel)" = "$UP_PIXEL"

# ---- Mouse help mode and another program: a pick on its window shows nothing and ends the mode.
e2e_click $(at 400 16)
e2e_check "the button goes down again" e2e_until 2 test "$(speed_button_pixel)" != "$UP_PIXEL"
read -r OX OY _ _ < <(e2e_geometry "$OTHER")
e2e_click $((OX + 20)) $((OY + 10))
e2e_check "a pick on another program's window ends the mode: the button comes up" \
  e2e_until 2 test "$(speed_button_pixel)" = "$UP_PIXEL"
e2e_check "... with no popup" popup_gone
xdotool windowactivate --sync "$MAIN" 2>/dev/null
sleep 0.3

# ---- "Ordering..." opens context 9999.
e2e_click $(at 374 132)
e2e_check "Ordering... opens the ordering topic" e2e_until 5 viewer_shows "Ordering, upgrades and versions"
close_viewer

# ---- The modal dialog.
e2e_click $(at 374 208)
DIALOG=$(e2e_wait_window "Modal Dialog") || e2e_abort "the dialog did not show"
sleep 0.4
read -r DX DY _ _ < <(e2e_geometry "$DIALOG")
dat() { echo $((DX + $1)) $((DY + $2)); }
e2e_click $(dat 120 193)
e2e_click $(dat 270 193)
e2e_check "CancelBtn picked in mouse help mode shows its help" e2e_until 3 popup_beside $(dat 232 180)
e2e_shot dialog-cancel
read -r PX PY PW PH < <(popup_geometry)
e2e_check "... on a white popup" e2e_pixel_is $((PX + 3)) $((PY + 3)) "255,255,255"
dismiss
e2e_click $(dat 120 193)
e2e_click $(dat 182 193)
e2e_check "OK picked in mouse help mode shows its help" e2e_until 3 popup_beside $(dat 144 180)
dismiss
e2e_check "... and does not close the dialog" test -n "$(e2e_find_window 'Modal Dialog')"
e2e_click $(dat 120 193)
e2e_key Escape
sleep 0.4
e2e_check "Escape in mouse help mode leaves the dialog open" test -n "$(e2e_find_window 'Modal Dialog')"
e2e_key Escape
e2e_check "a second Escape cancels it" e2e_until 3 test -z "$(e2e_find_window 'Modal Dialog')"

# ---- The dialog minimised: its hints ask for no minimise button, but a window manager may offer
# one all the same (openbox does, and minimises the main form the dialog belongs to with it;
# xfwm4 keeps to the hints). The main form's activation brings both back.
mwm_field() { # mwm_field WINDOW INDEX -> a field of _MOTIF_WM_HINTS (1 functions, 2 decorations)
  xprop -id "$1" _MOTIF_WM_HINTS | sed 's/.*= //' | tr -d ' ' | cut -d, -f$(($2 + 1))
}
asks_minimise() { (($(mwm_field "$1" 1) & 0x08)) && (($(mwm_field "$1" 2) & 0x20)); }
asks_no_minimise() { ! (($(mwm_field "$1" 1) & 0x08)) && ! (($(mwm_field "$1" 2) & 0x20)); }
dialog_back() { e2e_viewable "$DIALOG" && ! e2e_hidden "$DIALOG" && e2e_is_active "Modal Dialog"; }
dialog_closed() { ! e2e_viewable "$DIALOG" && ! e2e_hidden "$DIALOG"; }
offers_minimise() { xprop -id "$1" _NET_WM_ALLOWED_ACTIONS | grep -q _NET_WM_ACTION_MINIMIZE; }
e2e_click $(at 374 208)
DIALOG=$(e2e_wait_window "Modal Dialog") || e2e_abort "the dialog did not show"
e2e_check "the dialog is active" e2e_wait_active "Modal Dialog"
e2e_check "the dialog belongs to the main form it blocks" \
  bash -c "xprop -id $DIALOG WM_TRANSIENT_FOR | grep -qi '# $(printf '0x%x' "$MAIN")\$'"
e2e_check "... is a dialog to the window manager" \
  bash -c "xprop -id $DIALOG _NET_WM_WINDOW_TYPE | grep -q '= _NET_WM_WINDOW_TYPE_DIALOG'"
e2e_check "... and a modal one" bash -c "xprop -id $DIALOG _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL"
e2e_check "the dialog asks for no minimise function or button" asks_no_minimise "$DIALOG"
e2e_check "... which the main form asks for" asks_minimise "$MAIN"
sleep 0.3
if offers_minimise "$DIALOG"; then
  xdotool windowminimize "$DIALOG"
  e2e_check "minimised, the dialog is not viewable" e2e_until 3 e2e_hidden "$DIALOG"
  e2e_check "... nor the main form it belongs to" \
    e2e_until 3 bash -c "! xwininfo -id $MAIN | grep -q IsViewable"
  e2e_shot dialog-minimised
  xdotool windowactivate "$MAIN"
  e2e_check "the main form's activation brings the dialog back, active" e2e_until 5 dialog_back
  e2e_check "... over the main form, shown again" e2e_viewable "$MAIN"
  e2e_shot dialog-recalled
  xdotool windowminimize "$DIALOG"
  e2e_check "minimised again" e2e_until 3 e2e_hidden "$DIALOG"
  xdotool windowactivate "$OTHER"
  e2e_check "another program takes the focus" e2e_wait_active Other
  xdotool windowactivate "$MAIN"
  e2e_check "the main form's activation brings the dialog back, active" e2e_until 5 dialog_back
else
  echo "skipped: $E2E_WM_NAME offers no minimise for the dialog, which is not minimised nor recalled"
fi
e2e_key Escape
e2e_check "keys go to the dialog: Escape cancels it" e2e_until 3 dialog_closed
e2e_check "the main form is active again" e2e_wait_active "$MAIN_TITLE"
e2e_click $(at 200 200)
e2e_key F1
e2e_check "... and takes input: F1 on the memo shows its help" e2e_until 3 popup_beside $(at 140 92)
dismiss

# ---- The modeless window: mouse help started there, a pick on bExit of the main form.
e2e_click $(at 374 180)
WINDOW=$(e2e_wait_window "Modeless Window") || e2e_abort "the window did not show"
sleep 0.4
read -r WX WY _ _ < <(e2e_geometry "$WINDOW")
e2e_click $((WX + 84)) $((WY + 116))
e2e_click $(at 374 236)
e2e_check "a pick on bExit from the window's mouse help shows bExit's help" \
  e2e_until 3 popup_beside $(at 336 224)
e2e_shot window-picks-exit
dismiss

# ---- With the modeless window open, help on the main form leaves the keyboard there: closed by
# a key, the popup gives the focus back to the main form's control; the dialog closed, too.
xdotool windowactivate --sync "$MAIN" 2>/dev/null
e2e_wait_active "$MAIN_TITLE"
e2e_click $(at 200 200) # the memo
e2e_key F1
e2e_check "F1 on the memo with the window open shows its help" e2e_until 3 popup_beside $(at 140 92)
e2e_check "... and the main form stays active under it" e2e_is_active "$MAIN_TITLE"
e2e_key Escape
e2e_until 3 popup_gone
e2e_key F1
e2e_check "closed by a key, the popup leaves the focus on the memo: F1 shows its help again" \
  e2e_until 3 popup_beside $(at 140 92)
e2e_key a
e2e_until 3 popup_gone
sleep 0.3
e2e_check "... and the main form stays active, not the window" e2e_is_active "$MAIN_TITLE"
e2e_click $(at 374 208)
e2e_wait_window "Modal Dialog" >/dev/null || e2e_fail "the dialog did not show again"
e2e_wait_active "Modal Dialog"
e2e_key Escape
e2e_until 3 test -z "$(e2e_find_window 'Modal Dialog')"
e2e_check "the dialog closed, the main form is active again, not the window" \
  e2e_wait_active "$MAIN_TITLE"
e2e_key F1
e2e_check "... with the focus where it was, on the button that opened it: F1 shows its help" \
  e2e_until 3 popup_beside $(at 336 196)
dismiss

# ---- Closing the main form while the window is up ends the program.
xdotool windowactivate --sync "$MAIN" 2>/dev/null
sleep 0.3
e2e_click $(at 374 236)
e2e_check "Exit ends the program" e2e_until 5 e2e_gone "$DEMO_PID"
e2e_done
