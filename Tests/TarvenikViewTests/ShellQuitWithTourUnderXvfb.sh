#!/usr/bin/env bash
# Starts the program for the first time in a virtual X display, so the tour's sheet opens over
# the window, and checks that Escape leaves the sheet open and that Ctrl+Q pressed in it ends
# the program: the sheet is locked against being dismissed, never against quitting.
set -euo pipefail
exe="$1"
source "$(dirname "$0")/FreshHome.sh"
export EXE="$exe"
inXvfb '
  "$EXE" & pid=$!
  sheet=$(windowNamed "Tarvenik Tour")
  if [ -z "$sheet" ]; then echo "the tour did not open"; kill $pid; exit 1; fi
  sleep 0.5
  xdotool key --window "$sheet" Escape 2>/dev/null || true
  sleep 0.5
  xdotool search --onlyvisible --name "^Tarvenik Tour\$" >/dev/null 2>&1 || { echo "Escape dismissed the tour"; kill $pid; exit 1; }
  xdotool key --window "$sheet" ctrl+q 2>/dev/null || true
  if ! endsSoon $pid; then echo "Ctrl+Q with the tour open did not end the program"; kill $pid; wait $pid; exit 1; fi
  wait $pid; status=$?
  echo "tour shown; Escape kept it; Ctrl+Q ended the program with $status"
  exit $status
'
