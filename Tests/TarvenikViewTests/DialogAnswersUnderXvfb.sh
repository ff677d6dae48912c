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
inXvfb '
  startWindowManager || exit 1
  "$VIEWS" --gtest_filter="FolderDialogActivation.*" || exit 1
  dbus-run-session -- /usr/bin/python3 "$CLIENT" "$EVENTS" "$DESKTOP" 2>&1 |
    grep -v -e "^dbus-daemon\[" -e "^SpiRegistry daemon is running"
  exit "${PIPESTATUS[0]}"
'
