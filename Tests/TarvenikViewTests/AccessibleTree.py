#!/usr/bin/python3
# An accessibility client on the session's AT-SPI bus: waits up to 10 s until the program's
# application object has (or, with "none", no longer has) a child of the given role, showing;
# prints the application's children as it last saw them. Status 0 when it came, 1 otherwise.
import sys
import time

import pyatspi

role, wanted = sys.argv[1], sys.argv[2] != "none"


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "Tarvenik":
            return app
    return None


seen = []
for _ in range(50):
    app = application()
    seen = []
    if app is not None:
        for i in range(app.childCount):
            child = app.getChildAtIndex(i)
            showing = pyatspi.STATE_SHOWING in child.getState().getStates()
            items = [child.getChildAtIndex(j).getRoleName() for j in range(child.childCount)]
            seen.append((child.getRoleName(), child.name, showing, items))
        found = any(r == role and showing for r, _, showing, _ in seen)
        if found == wanted:
            for entry in seen:
                print("  %s %r showing=%s children=%s" % entry)
            sys.exit(0)
    time.sleep(0.2)
print("the application's children:", seen if seen else "no application on the bus")
sys.exit(1)
