#!/usr/bin/env bash
# Starts the program for the first time in a virtual X display, so the tour's sheet opens over
# the window, and checks that Escape leaves the sheet open and that Ctrl+Q pressed in it ends
# the program: the sheet is locked against being dismissed, never against quitting.
set -euo pipefail
exe="$1"
source "$(dirname "$0")/FreshHome.sh"
export EXE="$exe"
inXvfb '
  "${slow[@]}" "$EXE" & pid=$!
  sheet=$(windowNamed "Tarvenik Tour")
  [ -n "$sheet" ] || failWith "the tour did not open" $pid
  firstWriteDelayed || failWith "" $pid
  sleep 0.5
  xdotool key --window "$sheet" Escape 2>/dev/null || true
  sleep 0.5
  xdotool search --onlyvisible --name "^Tarvenik Tour\$" >/dev/null 2>&1 || failWith "Escape dismissed the tour" $pid
  xdotool key --window "$sheet" ctrl+q 2>/dev/null || true
  endsSoon $pid || failWith "Ctrl+Q with the tour open did not end the program" $pid
  wait $pid; status=$?
  echo "tour shown; Escape kept it; Ctrl+Q ended the program with $status"
  exit $status
'
