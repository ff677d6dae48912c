#!/usr/bin/env bash
# The program started again from a terminal, from a launcher and from the tray, and the menu bar
# left for another program, under the window manager $1 (openbox, metacity or xfwm4) with an
# accessibility client listening on the accessibility bus of a session bus of their own; $3, when
# given, names the tests to run instead (a gtest filter).
set -euo pipefail
wm="$1"
desktop="$2"
export FILTER="${3:-Activation.*}"
source "$(dirname "$0")/FreshHome.sh"
export WM="$wm" DESKTOP="$desktop" CLIENT="$(cd "$(dirname "$0")" && pwd)/Desktop/AccessibilityEvents.py"
export EVENTS="$tmp/bus-events" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# As in DialogAnswersUnderXvfb.sh: Qt's bridge drops its copy of a key whose widget went.
cat "$(dirname "$0")/../lsan.supp" > "$tmp/lsan.supp"
echo "leak:libQt6Gui.so" >> "$tmp/lsan.supp"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$tmp/lsan.supp"
inXvfb '
  export -f startWindowManager
  dbus-run-session -- bash -c "
    startWindowManager \"\$WM\" || exit 1
    /usr/bin/python3 \"\$CLIENT\" \"\$EVENTS\" \"\$DESKTOP\" --gtest_filter=\"\$FILTER\"
  " 2>&1 | grep -v -e "^dbus-daemon\[" -e "^SpiRegistry daemon is running"
  exit "${PIPESTATUS[0]}"
'
