#!/usr/bin/python3
"""A screen reader's side of a whole job, through AT-SPI as Orca reaches the program.

    screen_reader_client.py LINK FILE_NAME HELD_MARK

Finds the program on the accessibility bus, checks its tree (roles, names, states), puts LINK in
the field through its editable text, picks MP3 and presses the download button through their
actions, follows the progress bar while the server holds the transfer, writes HELD_MARK once the
progress was announced (the test then lets the transfer go on), and waits for "TERMINÉ  FILE_NAME"
said and shown. Prints what it saw and exits 0, or prints why and exits 1. Every wait is bounded.
"""
import os
import sys
import time

import pyatspi
from gi.repository import GLib

# What goes wrong is told on the one stream the test reads.
sys.stderr = sys.stdout
link, file_name, held_mark = sys.argv[1:4]
announced = []
context = GLib.MainContext.default()


def fail(why):
    print("FAIL " + why, flush=True)
    sys.exit(1)


def wait(what, condition, seconds=60):
    """Polls `condition`, delivering the bus's events meanwhile, until it gives a true value."""
    until = time.monotonic() + seconds
    while time.monotonic() < until:
        while context.pending():
            context.iteration(False)
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    fail("no " + what + " in " + str(seconds) + " s; announced " + repr(announced))


def on_announcement(event):
    announced.append(event.any_data)


pyatspi.Registry.registerEventListener(on_announcement, "object:announcement")


def find_program():
    for application in pyatspi.Registry.getDesktop(0):
        if application is not None and application.name == "ZovezaVorarovero":
            return application
    return None


def frame():
    return wait("program on the bus", find_program)[0]


def child(parent, role, name=None):
    for node in parent:
        if node is not None and node.getRole() == role and (name is None or node.name == name):
            return node
    return None


def states(node):
    return {pyatspi.stateToString(s) for s in node.getState().getStates()}


def find(role, name=None, parent=None):
    return wait(
        "%s %r" % (str(role), name),
        lambda: child(parent if parent is not None else frame(), role, name),
    )


program = frame()
print("frame", program.name, flush=True)
if program.name != "ZovezaVorarovero":
    fail("the frame is named %r" % program.name)

# The screen's controls as the program shows them at rest.
TABLE = [
    (pyatspi.ROLE_ENTRY, "LIEN YOUTUBE", {"editable", "enabled", "focusable", "single line"}),
    (pyatspi.ROLE_COMBO_BOX, "MP4", {"enabled", "focusable", "expandable", "collapsed"}),
    (pyatspi.ROLE_PUSH_BUTTON, "T\u00c9L\u00c9CHARGER", {"enabled", "focusable"}),
    (pyatspi.ROLE_PUSH_BUTTON, "[CHANGER]", {"enabled", "focusable"}),
    (pyatspi.ROLE_LABEL, "TOVIRA \u00b7 V1.0", {"enabled"}),
]
for role, name, wanted in TABLE:
    node = find(role, name)
    missing = wanted - states(node)
    if missing:
        fail("%s %r lacks %s" % (str(role), name, sorted(missing)))
    print("control", str(role), name, flush=True)
folder = wait("folder label", lambda: next(
    (n for n in frame() if n.getRole() == pyatspi.ROLE_LABEL and n.name.startswith("DOSSIER  ")),
    None))
print("folder", folder.name, flush=True)

# The link, typed as a screen reader's user types it into the field.
field = find(pyatspi.ROLE_ENTRY, "LIEN YOUTUBE")
field.queryEditableText().setTextContents(link)
wait("link in the field", lambda: field.queryText().getText(0, -1) == link)
print("field", field.queryText().getText(0, -1), flush=True)

# MP3 from the format menu, by the combo box's action and the item's.
combo = find(pyatspi.ROLE_COMBO_BOX, "MP4")
combo.queryAction().doAction(0)
wait("menu opened", lambda: "expanded" in states(combo))
item = find(pyatspi.ROLE_MENU_ITEM, "MP3", parent=combo)
item.queryAction().doAction(0)
wait("MP3 chosen", lambda: child(frame(), pyatspi.ROLE_COMBO_BOX, "MP3"))
print("format MP3", flush=True)

# The button's action starts the job; its name becomes the cancel's.
find(pyatspi.ROLE_PUSH_BUTTON, "T\u00c9L\u00c9CHARGER").queryAction().doAction(0)
find(pyatspi.ROLE_PUSH_BUTTON, "ANNULER")
panel = find(pyatspi.ROLE_PANEL)
bar = find(pyatspi.ROLE_PROGRESS_BAR, parent=panel)
values = []


def value_while_held():
    try:
        value = bar.queryValue().currentValue
    except (NotImplementedError, GLib.GError):
        error = child(panel, pyatspi.ROLE_PUSH_BUTTON)
        fail("the bar went before its end: " + (error.name if error is not None else "?"))
    if not values or values[-1] != value:
        values.append(value)
    return value > 0.1 and any(text.endswith(" %") for text in announced)


wait("progress under the held transfer", value_while_held, 120)
print("held at", values[-1], "bar", bar.name, "·", bar.description, flush=True)
open(held_mark, "w").close()


def finished():
    try:
        # Unmeasured while the file is finished: no value then.
        if not states(bar) & {"defunct", "indeterminate"}:
            value = bar.queryValue().currentValue
            if values[-1] != value:
                values.append(value)
    except (NotImplementedError, GLib.GError):  # the bar is gone with the job
        pass
    return "TERMIN\u00c9  " + file_name in announced


wait("announced end", finished, 240)
if values != sorted(values):
    fail("the bar went back: %r" % values)
notice = find(pyatspi.ROLE_LABEL, "TERMIN\u00c9  " + file_name, parent=panel)
find(pyatspi.ROLE_PUSH_BUTTON, "[OUVRIR LE DOSSIER]", parent=panel)
print("values", " ".join("%.2f" % v for v in values), flush=True)
print("announced", " | ".join(announced), flush=True)
print("notice", notice.name, flush=True)
