#!/usr/bin/env bash
# Starts the program for the first time in a virtual X display, so the tour's sheet opens over
# the window, and checks that Escape leaves the sheet open and that Ctrl+Q pressed in it ends
# the program: the sheet is locked against being dismissed, never against quitting.
set -euo pipefail
exe="$1"
source "$(dirname "$0")/FreshHome.sh"
export EXE="$exe"
xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  set -u
  "$EXE" & pid=$!
  sheet=""
  for _ in $(seq 1 100); do
    sheet=$(xdotool search --onlyvisible --name "^Tarvenik Tour\$" 2>/dev/null | head -1) || true
    [ -n "$sheet" ] && break
    sleep 0.2
  done
  if [ -z "$sheet" ]; then echo "the tour did not open"; kill $pid; exit 1; fi
  sleep 0.5
  xdotool key --window "$sheet" Escape 2>/dev/null || true
  sleep 0.5
  xdotool search --onlyvisible --name "^Tarvenik Tour\$" >/dev/null 2>&1 || { echo "Escape dismissed the tour"; kill $pid; exit 1; }
  xdotool key --window "$sheet" ctrl+q 2>/dev/null || true
  for _ in $(seq 1 50); do kill -0 $pid 2>/dev/null || break; sleep 0.2; done
  if kill -0 $pid 2>/dev/null; then echo "Ctrl+Q with the tour open did not end the program"; kill $pid; wait $pid; exit 1; fi
  wait $pid; status=$?
  echo "tour shown; Escape kept it; Ctrl+Q ended the program with $status"
  exit $status
'
