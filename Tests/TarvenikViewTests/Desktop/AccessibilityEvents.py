#!/usr/bin/python3
# An accessibility client as a screen reader is one: registered on the accessibility bus for
# focus, window, showing and name-change events, it asks each event's object for its name
# (kept by the client's cache, which a name-change event updates), and writes one line per
# event to EVENTS (type, object path, detail, name; tab-separated). Runs COMMAND once it is
# registered, with TARVENIK_BUS_EVENTS naming the file, and ends with COMMAND's status.
#
#   AccessibilityEvents.py EVENTS COMMAND [ARGUMENT…]
import os
import subprocess
import sys

try:
    import pyatspi
    from gi.repository import GLib
except ImportError as error:
    sys.exit("AccessibilityEvents.py: %s (Debian: python3-pyatspi)" % error)

if len(sys.argv) < 3:
    sys.exit("usage: AccessibilityEvents.py EVENTS COMMAND [ARGUMENT…]")
events = open(sys.argv[1], "w", encoding="utf-8", buffering=1)


def heard(event):
    source = event.source
    try:
        path = source.path
    except Exception:
        path = "?"
    # A window shown shows each of its controls: asking each its name would keep the client
    # seconds behind the program. The tests find a window's showing by its path.
    if event.type.startswith("object:state-changed:showing"):
        name = ""
    else:
        try:
            name = (source.name or "").replace("\t", " ").replace("\n", " ")
        except Exception:
            name = "?"
    events.write("%s\t%s\t%d\t%s\n" % (event.type, path, event.detail1, name))


pyatspi.Registry.registerEventListener(
    heard, "focus:", "object:state-changed:focused", "object:state-changed:showing",
    "window:activate", "window:deactivate", "object:property-change:accessible-name")

child = subprocess.Popen(sys.argv[2:], env=dict(os.environ, TARVENIK_BUS_EVENTS=sys.argv[1]))
status = []


def ended(pid, code):
    status.append(os.waitstatus_to_exitcode(code))
    pyatspi.Registry.stop()


GLib.child_watch_add(GLib.PRIORITY_DEFAULT, child.pid, ended)
pyatspi.Registry.start()
code = status[0] if status else 1
sys.exit(code if code >= 0 else 128 - code)
