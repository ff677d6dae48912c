#!/usr/bin/env bash
# The dialogs answered from the keyboard in a virtual X display under a window manager, which
# decides what is active when a dialog closes, as on a desktop: first the folder dialog's answer
# with no accessibility client, then every dialog against every way to answer it with a client
# listening on the accessibility bus of a session bus of their own.
set -euo pipefail
views="$1"
desktop="$2"
source "$(dirname "$0")/FreshHome.sh"
export VIEWS="$views" DESKTOP="$desktop" CLIENT="$(cd "$(dirname "$0")" && pwd)/Desktop/AccessibilityEvents.py"
export EVENTS="$tmp/bus-events" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# Qt's accessibility bridge holds a copy of every key until the bus answers, and drops (never
# frees) the copy of one whose widget went meanwhile: a key that closes a dialog. Under the leak
# checker that loss of Qt's is let pass for the run with the bridge, and for it alone.
cat "$(dirname "$0")/../lsan.supp" > "$tmp/lsan.supp"
echo "leak:libQt6Gui.so" >> "$tmp/lsan.supp"
export BRIDGE_LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$tmp/lsan.supp"
inXvfb '
  startWindowManager || exit 1
  "${slow[@]}" "$VIEWS" --gtest_filter="FolderDialogActivation.*"; status=$?
  [ $status -eq 0 ] || { echo "the tests ended with status $status"; exit 1; }
  firstWriteDelayed || exit 1
  LSAN_OPTIONS="$BRIDGE_LSAN_OPTIONS" dbus-run-session -- /usr/bin/python3 "$CLIENT" "$EVENTS" "$DESKTOP" --gtest_filter="-WindowPlacement.*" 2>&1 |
    grep -v -e "^dbus-daemon\[" -e "^SpiRegistry daemon is running"
  exit "${PIPESTATUS[0]}"
'
