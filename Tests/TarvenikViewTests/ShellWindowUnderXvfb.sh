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
  "${slow[@]}" "$EXE" & pid=$!
  id=$(windowNamed Tarvenik)
  [ -n "$id" ] || failWith "no window titled Tarvenik appeared" $pid
  firstWriteDelayed || failWith "" $pid
  xwininfo -id "$id" | grep -q "Map State: IsViewable" || failWith "window not viewable" $pid
  width=$(xwininfo -id "$id" | sed -n "s/^ *Width: //p"); height=$(xwininfo -id "$id" | sed -n "s/^ *Height: //p")
  echo "window ${width}x${height}"
  if [ "$width" -lt 960 ] || [ "$height" -lt 640 ]; then failWith "window smaller than 960x640" $pid; fi
  xdotool windowminimize "$id"
  mapStateBecomes "$id" IsUn || failWith "the window was not minimised" $pid
  timeout 20 "${slow[@]}" "$EXE"; second=$?
  [ $second -eq 0 ] || failWith "second start ended with $second" $pid
  kill -0 $pid 2>/dev/null || failWith "the first start ended" $pid
  mapStateBecomes "$id" IsViewable || failWith "the second start left the window minimised" $pid
  # The window may be gone before the key is released: that error is expected.
  xdotool key --window "$id" ctrl+w 2>/dev/null || true
  endsSoon $pid || failWith "closing the window did not end it" $pid
  wait $pid; status=$?
  echo "window shown; minimised; second start 0 restored it; closed and ended with $status"
  exit $status
'
