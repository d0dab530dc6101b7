# The demonstration program as a screen reader sees it over the accessibility bus: its main form's
# tree (the controls without a window included, each with its name, role, help text and place), a
# popup shown by F1 (a tooltip whose text is the help and whose action is the "more" line, which
# opens the topic) and the question-mark button's state through mouse help mode.
# Run by accessible_e2e.sh with Debian's python3 (python3-pyatspi), the program already started.
# Usage: atspi_probe.py PROGRAM-PID
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

MAIN_TITLE = "TKivHelp Component Demonstration"
fails = 0
events = []


def check(what, ok):
    global fails
    print(("ok: " if ok else "FAIL: ") + what, flush=True)
    if not ok:
        fails += 1
    return ok


def pump_until(pred, seconds=5.0):
    """Delivers the bus's events until pred() holds or time is up."""
    ctx = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while ctx.pending():
            ctx.iteration(False)
        try:
            if pred():
                return True
        except Exception:  # an object that went away meanwhile
            pass
        if time.monotonic() > end:
            return False
        time.sleep(0.02)


def children(acc):
    return [c for c in (acc.getChildAtIndex(i) for i in range(acc.childCount)) if c]


def states(acc):
    return {pyatspi.stateToString(s) for s in acc.getState().getStates()}


def extents(acc):
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (e.x, e.y, e.width, e.height)


def text_of(acc):
    t = acc.queryText()
    return t.getText(0, t.characterCount)


def dump(acc, depth=0):
    desc = acc.description.replace("\n", " ")
    desc = desc[:48] + "..." if len(desc) > 48 else desc
    shown = ",".join(sorted(states(acc) & {"checked", "pressed", "checkable", "showing"}))
    try:
        ext = extents(acc)
    except NotImplementedError:
        ext = ""
    print(f"  {'  ' * depth}[{acc.getRoleName()}] {acc.name!r} {ext} {{{shown}}}"
          + (f" desc={desc!r}" if desc else ""))
    for c in children(acc):
        if acc.getRoleName() != "text":  # the memo's scroll parts are Qt's
            dump(c, depth + 1)


def program(pid):
    desk = pyatspi.Registry.getDesktop(0)
    for app in children(desk):
        if app.get_process_id() == pid:
            return app
    return None


def top_level(app, role=None, name=None):
    for w in children(app):
        if (role is None or w.getRoleName() == role) and (name is None or w.name == name):
            return w
    return None


def xdo(*args):
    subprocess.run(["xdotool", *args], check=False)


def main():
    pid = int(sys.argv[1])
    app = None
    if not pump_until(lambda: (app := program(pid)) and top_level(app, "frame", MAIN_TITLE), 10):
        check("the program is on the accessibility bus with its main form", False)
        return
    app = program(pid)
    form = top_level(app, "frame", MAIN_TITLE)
    print("The main form as a screen reader sees it:")
    dump(form)
    fx, fy, _, _ = extents(form)
    by_name = {c.name: c for c in children(form)}
    group = by_name.get("A GroupBox")
    radios = {c.name: c for c in children(group)} if group else {}

    # name: (role, the help text's start, place in the form's client area or None)
    expected = {
        "Exit": ("push button", "Use this button to exit", (336, 224, 77, 25)),
        "SpeedButton": ("push button", "This is the button that starts mouse help", (388, 4, 25, 25)),
        "Works with non-Windowed controls too!": ("label", "This is a label, a control that has no",
                                                  (8, 64, 245, 13)),
        "Press the button with the question mark on it and then select items of interest.":
            ("label", "Notice the Help SpeedButton", (8, 4, 369, 33)),
        "A GroupBox": ("panel", "This is the help text of the group box.", None),
    }
    for name, (role, help_start, place) in expected.items():
        c = by_name.get(name)
        if not check(f"the form has the {role} {name[:30]!r}", c is not None and c.getRoleName() == role):
            continue
        check(f"... described by its help text", c.description.startswith(help_start))
        if place:
            x, y, w, h = extents(c)
            check(f"... at {place} of the client area", (x - fx, y - fy, w, h) == place)
    r1, r2, r3 = (radios.get(n) for n in ("RadioButton 1", "RadioButton 2", "RadioButton3"))
    check("RadioButton3's description is RadioButton1's, through its redirect",
          r1 and r3 and r1.description and r3.description == r1.description)
    check("RadioButton2 has no help of its own, so no description", r2 and r2.description == "")

    # ---- A popup: F1 on bExit, which has the focus; the popup is a tooltip the reader is told of.
    shown = []

    def on_showing(ev):
        if ev.detail1 == 1 and ev.source and ev.source.getRoleName() == "tool tip":
            shown.append(ev.source)

    pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
    xdo("key", "--clearmodifiers", "F1")
    check("F1 raises \"showing\" for a tooltip", pump_until(lambda: shown, 5))
    tip = top_level(app, "tool tip")
    exit_help = by_name["Exit"].description
    if check("the program shows a tooltip", tip is not None and "showing" in states(tip)):
        check("... named by bExit's help text", tip.name == exit_help)
        check("... whose text is that help text", text_of(tip) == exit_help)
        act = tip.queryAction()
        names = [act.getName(i) for i in range(act.nActions)]
        check("... whose action is the \"more\" line, on F1",
              names[:1] == ["Click here or press F1 for more..."] and act.getKeyBinding(0) == "F1")
        print(f"  tooltip: {tip.name[:60]!r}... actions {names}, key {act.getKeyBinding(0)!r}")
        act.doAction(0)
        viewer = "TKivHelp Help - What is popup help?"
        check("doing the action opens the topic, and the popup goes",
              pump_until(lambda: top_level(app, name=viewer) and "showing" in
                         states(top_level(app, name=viewer))
                         and "showing" not in states(tip), 5))
        win = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^" + viewer + "$"],
                             capture_output=True, text=True).stdout.split()
        for w in win:  # closed as a user does, through the window manager
            xdo("windowactivate", "--sync", w)
            xdo("key", "alt+F4")
    pyatspi.Registry.deregisterEventListener(on_showing, "object:state-changed:showing")

    # ---- Mouse help mode: the question-mark button stays pressed while it runs.
    speed = by_name.get("SpeedButton")
    if not speed:
        return
    check("the question-mark button is up", not states(speed) & {"checked", "pressed"})
    told = []

    def on_checked(ev):
        if ev.source == speed:
            told.append(ev.detail1)

    pyatspi.Registry.registerEventListener(on_checked, "object:state-changed:checked")
    main_win = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^" + MAIN_TITLE + "$"],
                              capture_output=True, text=True).stdout.split()
    if main_win:
        xdo("windowactivate", "--sync", main_win[0])
    pump_until(lambda: "active" in states(form), 3)
    x, y, w, h = extents(speed)
    xdo("mousemove", str(x + w // 2), str(y + h // 2), "click", "1")
    check("in mouse help mode it is pressed and checked",
          pump_until(lambda: {"checked", "pressed"} <= states(speed), 5))
    check("... and the reader was told", pump_until(lambda: 1 in told, 3))
    print(f"  the button in mouse help mode: {sorted(states(speed) & {'checkable', 'checked', 'pressed'})}")
    xdo("key", "--clearmodifiers", "Escape")
    check("Escape ends the mode: it is up again",
          pump_until(lambda: not states(speed) & {"checked", "pressed"}, 5))
    check("... and the reader was told", pump_until(lambda: 0 in told, 3))
    pyatspi.Registry.deregisterEventListener(on_checked, "object:state-changed:checked")


main()
sys.exit(1 if fails else 0)
