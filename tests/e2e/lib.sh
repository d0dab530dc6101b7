# Shared helpers for the end-to-end tests: a private X server with a window manager, programs
# started on it and stopped at the end, windows found by name, keys and clicks through xdotool,
# a program's log read line by line, and pixels read off screenshots.
# Source it; call e2e_start first, e2e_done last. A failed check is counted and reported; the
# script goes on, so that one run shows every fault.

E2E_FAILS=0
E2E_PIDS=()

e2e_fail() {
  echo "FAIL: $*" >&2
  E2E_FAILS=$((E2E_FAILS + 1))
}

e2e_ok() { echo "ok: $*"; }

e2e_check() { # e2e_check "what" command...
  local what=$1
  shift
  if "$@"; then e2e_ok "$what"; else e2e_fail "$what"; fi
}

e2e_abort() { # a fault after which nothing more can be checked
  e2e_fail "$*"
  exit 1
}

e2e_until() { # e2e_until SECONDS command...: polls the command until it succeeds or time is up
  local deadline=$(($(date +%s%N) / 1000000 + $1 * 1000))
  shift
  until "$@"; do
    [ $(($(date +%s%N) / 1000000)) -ge $deadline ] && return 1
    sleep 0.05
  done
}

# e2e_start starts Xvfb on a display it picks itself, and a window manager on it. Set before, if
# wanted:
#   E2E_SCREEN=WxH       the screen's size (1024x768 unless set)
#   E2E_MONITORS="WxH+X+Y WxH+X+Y ..."   the screen split into these monitors, the first one
#                        primary (xrandr --setmonitor; Qt shows each as a screen of its own)
#   E2E_WM_NAME=openbox|xfwm4   the window manager (openbox unless set); E2E_WM_NAME tells the
#                        scripts which one runs
e2e_start() {
  E2E_WM_NAME=${E2E_WM_NAME:-openbox}
  local tools=(Xvfb xdpyinfo xdotool xwininfo xprop import)
  case $E2E_WM_NAME in
  openbox) tools+=(openbox) ;;
  xfwm4) tools+=(xfwm4 dbus-daemon) ;;
  *) echo "e2e: no window manager '$E2E_WM_NAME' known (openbox, xfwm4)" >&2; exit 2 ;;
  esac
  [ -n "${E2E_MONITORS:-}" ] && tools+=(xrandr)
  for tool in "${tools[@]}"; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
  done
  E2E_OUT=${E2E_OUT:-$PWD/e2e-out}
  mkdir -p "$E2E_OUT"
  trap e2e_stop EXIT
  local numfile="$E2E_OUT/display" keep=()
  : >"$numfile"
  # Monitors set by a client go when the server resets, which it does whenever its last client
  # leaves: with monitors it never resets.
  [ -n "${E2E_MONITORS:-}" ] && keep=(-noreset)
  # -displayfd: the server takes the first free display and writes its number once it listens.
  Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN:-1024x768}x24" -nolisten tcp "${keep[@]}" \
    3>"$numfile" >"$E2E_OUT/xvfb.log" 2>&1 &
  E2E_XVFB=$!
  e2e_until 15 test -s "$numfile" || e2e_abort "Xvfb did not start"
  DISPLAY=:$(head -n 1 "$numfile")
  export DISPLAY
  e2e_until 15 xdpyinfo >/dev/null 2>&1 || e2e_abort "the X server on $DISPLAY does not answer"
  [ -n "${E2E_MONITORS:-}" ] && { e2e_set_monitors $E2E_MONITORS || e2e_abort "no monitors"; }
  # The window manager is up once it has named its check window on the root; on a loaded
  # machine its first try can miss a server that has only just started, so it gets a second.
  local try
  for try in 1 2; do
    e2e_start_wm
    e2e_until 15 e2e_wm_running "$E2E_WM_NAME" && break
    kill "$E2E_WM" 2>/dev/null
    [ "$try" = 2 ] && e2e_abort "$E2E_WM_NAME did not start"
    sleep 0.5
  done
  export QT_QPA_PLATFORM=xcb
  unset QT_SCALE_FACTOR
  export QT_AUTO_SCREEN_SCALE_FACTOR=0 QT_ENABLE_HIGHDPI_SCALING=0
  export XDG_RUNTIME_DIR=$E2E_OUT/runtime
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
}

e2e_set_monitors() { # e2e_set_monitors WxH+X+Y...: the first takes the server's one output
  local n=0 m w h x y
  for m in "$@"; do
    IFS='x+' read -r w h x y <<<"$m"
    n=$((n + 1))
    # About 100 pixels to the inch; the first is the primary one ("*").
    if [ $n = 1 ]; then
      xrandr --setmonitor "*M$n" "$w/$((w * 254 / 1000))x$h/$((h * 254 / 1000))+$x+$y" screen
    else
      xrandr --setmonitor "M$n" "$w/$((w * 254 / 1000))x$h/$((h * 254 / 1000))+$x+$y" none
    fi >/dev/null || return 1
  done
  [ "$(xrandr --listmonitors | sed -n 's/^Monitors: //p')" = "$n" ]
}

# The window manager E2E_WM_NAME, in the background (E2E_WM). xfwm4 keeps its settings in a
# service of the session bus: it gets a bus of its own (E2E_BUS), which the programs under test
# are not told of. Its compositor stays off, as openbox has none.
e2e_start_wm() {
  case $E2E_WM_NAME in
  openbox)
    openbox >"$E2E_OUT/openbox.log" 2>&1 &
    E2E_WM=$!
    ;;
  xfwm4)
    if [ -z "${E2E_BUS:-}" ]; then
      local bus
      bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) ||
        e2e_abort "no session bus for xfwm4"
      E2E_BUS_ADDRESS=$(sed -n 1p <<<"$bus")
      E2E_BUS=$(sed -n 2p <<<"$bus")
    fi
    DBUS_SESSION_BUS_ADDRESS=$E2E_BUS_ADDRESS NO_AT_BRIDGE=1 \
      xfwm4 --compositor=off --sm-client-disable >"$E2E_OUT/xfwm4.log" 2>&1 &
    E2E_WM=$!
    ;;
  esac
}

# The window manager has named its check window on the root, and (given a name) is that one.
e2e_wm_running() {
  local check
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
  [ -n "$check" ] || return 1
  [ -z "${1:-}" ] || xprop -id "$check" _NET_WM_NAME 2>/dev/null | grep -qi "= \"$1\"\$"
}

e2e_spawn() { # e2e_spawn LOGFILE command... -> starts it in the background, stopped at the end
  local log=$1
  shift
  "$@" >"$log" 2>"$log.err" &
  E2E_LAST_PID=$!
  E2E_PIDS+=("$E2E_LAST_PID")
}

e2e_gone() { # e2e_gone PID...: none of them runs any more
  local pid
  for pid in "$@"; do
    kill -0 "$pid" 2>/dev/null && return 1
  done
  return 0
}

e2e_stop() { # stops what e2e_start and e2e_spawn started, by process id, the server last
  local pids=("${E2E_PIDS[@]}") pid
  [ -n "${E2E_WM:-}" ] && pids+=("$E2E_WM")
  [ -n "${E2E_BUS:-}" ] && pids+=("$E2E_BUS")
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  e2e_until 2 e2e_gone "${pids[@]}" || for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null; done
  if [ -n "${E2E_XVFB:-}" ]; then
    kill "$E2E_XVFB" 2>/dev/null
    e2e_until 2 e2e_gone "$E2E_XVFB" || kill -9 "$E2E_XVFB" 2>/dev/null
  fi
  wait 2>/dev/null
  true
}

e2e_find_window() { # e2e_find_window NAME -> the id of a visible window of that name
  local id
  id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
  [ -n "$id" ] && echo "$id"
}

e2e_wait_window() { # e2e_wait_window NAME [seconds] -> prints the window id
  local limit=${2:-10}
  e2e_until "$limit" e2e_find_window "$1" >/dev/null && e2e_find_window "$1" && return 0
  e2e_fail "no window named '$1' within ${limit}s"
  return 1
}

e2e_active_name() { xdotool getactivewindow getwindowname 2>/dev/null; }

e2e_is_active() { [ "$(e2e_active_name)" = "$1" ]; }

e2e_wait_active() { # e2e_wait_active NAME [seconds]: the window manager's active window is NAME
  e2e_until "${2:-5}" e2e_is_active "$1"
}

e2e_viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; } # WINDOW

e2e_hidden() { # e2e_hidden WINDOW: minimised by the window manager, as it tells
  xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsUnMapped' &&
    xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_HIDDEN
}

e2e_geometry() { # e2e_geometry WINDOW -> "X Y W H" of its client area on the screen
  # Without a window, xwininfo would wait for one to be picked with the mouse.
  [ -n "$1" ] || return 1
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
    /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}'
}

e2e_pixel() { # e2e_pixel X Y -> "R,G,B" of the screen pixel
  # ImageMagick's text form ends each pixel with its colour as #RRGGBB, whatever its version.
  local hex
  hex=$(import -window root -crop 1x1+"$1"+"$2" -depth 8 txt:- 2>/dev/null |
    sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | head -n 1)
  [ -n "$hex" ] && printf '%d,%d,%d\n' "0x${hex:0:2}" "0x${hex:2:2}" "0x${hex:4:2}"
}

e2e_pixel_is() { [ "$(e2e_pixel "$1" "$2")" = "$3" ]; }

e2e_wait_pixel() { # e2e_wait_pixel X Y R,G,B [seconds]: waits until the pixel has that colour
  e2e_until "${4:-5}" e2e_pixel_is "$1" "$2" "$3" && return 0
  echo "  pixel $1,$2 is $(e2e_pixel "$1" "$2"), not $3" >&2
  return 1
}

e2e_shot() { # e2e_shot NAME -> a screenshot of the whole screen in $E2E_OUT/NAME.png
  import -window root "$E2E_OUT/$1.png" 2>/dev/null
}

e2e_key() { xdotool key --clearmodifiers "$@"; }
e2e_click() { xdotool mousemove "$1" "$2" click "${3:-1}"; } # e2e_click X Y [button]

# ---- A program's log, one line per event. e2e_mark remembers where the log ends now; the
# expectations then look at the lines written after the mark.
e2e_log() { E2E_LOG=$1; } # the log file the other calls read

e2e_mark() { E2E_MARK=$(wc -l <"$E2E_LOG"); }

e2e_since_mark() { tail -n +$((E2E_MARK + 1)) "$E2E_LOG"; }

# True when the lines since the mark hold lines matching each pattern (extended regular
# expressions, each matching a whole line), in this order.
e2e_in_order() {
  e2e_since_mark | awk -v pats="$(printf '%s\n' "$@")" '
    BEGIN { n = split(pats, p, "\n"); if (p[n] == "") n--; k = 1 }
    k <= n && $0 ~ ("^" p[k] "$") { k++ }
    END { exit k <= n }'
}

e2e_expect() { # e2e_expect "what" PATTERN... : waits up to 10 s for the lines, in order
  local what=$1
  shift
  if e2e_until 10 e2e_in_order "$@"; then
    e2e_ok "$what"
    return 0
  fi
  e2e_fail "$what: expected, in order:"
  printf '    %s\n' "$@" >&2
  echo "  log since the mark:" >&2
  e2e_since_mark | sed 's/^/    /' >&2
  return 1
}

e2e_expect_none() { # e2e_expect_none "what" PATTERN : no line since the mark matches
  if e2e_since_mark | grep -Eq "^$2\$"; then
    e2e_fail "$1: unexpected line(s):"
    e2e_since_mark | grep -E "^$2\$" | sed 's/^/    /' >&2
    return 1
  fi
  e2e_ok "$1"
}

e2e_done() {
  if [ "$E2E_FAILS" -gt 0 ]; then
    echo "$E2E_FAILS check(s) failed; log and screenshots in $E2E_OUT"
    exit 1
  fi
  echo "all checks passed"
}

# The help viewer, by its title "PREFIX - TOPIC": e2e_viewer_shows PREFIX TOPIC-TITLE.
e2e_viewer_shows() {
  local v
  for v in $(xdotool search --onlyvisible --name "^$1" 2>/dev/null); do
    [ "$(xdotool getwindowname "$v" 2>/dev/null)" = "$1 - $2" ] && return 0
  done
  return 1
}
# Closes the viewers titled PREFIX... as a user does: the window manager's close, which the
# program hears of. e2e_close_viewers PREFIX
e2e_close_viewers() {
  local v
  for v in $(xdotool search --onlyvisible --name "^$1" 2>/dev/null); do
    xdotool windowactivate --sync "$v" 2>/dev/null
    e2e_key alt+F4
  done
  e2e_until 3 bash -c "! xdotool search --onlyvisible --name '^$1' >/dev/null 2>&1"
}
