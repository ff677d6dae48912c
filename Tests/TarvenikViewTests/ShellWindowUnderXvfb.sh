#!/usr/bin/env bash
# Starts the program in a virtual X display with a window manager and a fresh home, checks that
# a window titled "Tarvenik" appears, viewable and at least 960 × 640, that a second start while
# it is minimised ends at once with 0 and brings it back, and that closing the window (Ctrl+W,
# "Close Window") ends the program: Xvfb has no tray.
set -euo pipefail
exe="$1"
source "$(dirname "$0")/FreshHome.sh"
# No tour sheet over the window, so its keys reach it.
mkdir -p "$XDG_CONFIG_HOME/Tarvenik"
echo '{"OnboardingDone": true}' > "$XDG_CONFIG_HOME/Tarvenik/settings.json"
export EXE="$exe"
inXvfb '
  startWindowManager || exit 1
  "$EXE" & pid=$!
  id=$(windowNamed Tarvenik)
  if [ -z "$id" ]; then echo "no window titled Tarvenik appeared"; kill $pid; exit 1; fi
  xwininfo -id "$id" | grep -q "Map State: IsViewable" || { echo "window not viewable"; kill $pid; exit 1; }
  width=$(xwininfo -id "$id" | sed -n "s/^ *Width: //p"); height=$(xwininfo -id "$id" | sed -n "s/^ *Height: //p")
  echo "window ${width}x${height}"
  if [ "$width" -lt 960 ] || [ "$height" -lt 640 ]; then echo "window smaller than 960x640"; kill $pid; exit 1; fi
  xdotool windowminimize "$id"
  mapStateBecomes "$id" IsUn || { echo "the window was not minimised"; kill $pid; exit 1; }
  timeout 20 "$EXE"; second=$?
  if [ $second -ne 0 ]; then echo "second start ended with $second"; kill $pid; exit 1; fi
  kill -0 $pid || { echo "the first start ended"; exit 1; }
  mapStateBecomes "$id" IsViewable || { echo "the second start left the window minimised"; kill $pid; exit 1; }
  # The window may be gone before the key is released: that error is expected.
  xdotool key --window "$id" ctrl+w 2>/dev/null || true
  if ! endsSoon $pid; then echo "closing the window did not end it"; kill $pid; wait $pid; exit 1; fi
  wait $pid; status=$?
  echo "window shown; minimised; second start 0 restored it; closed and ended with $status"
  exit $status
'
