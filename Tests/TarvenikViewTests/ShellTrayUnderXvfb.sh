#!/usr/bin/env bash
# Starts the program in a virtual X display without a tray, then a tray manager of the test's
# own: the program's icon asks to be docked by the manager that came after it, and again by the
# next one after the first went away.
set -euo pipefail
exe="$1" tray="$2"
source "$(dirname "$0")/FreshHome.sh"
mkdir -p "$XDG_CONFIG_HOME/Tarvenik"
echo '{"OnboardingDone": true}' > "$XDG_CONFIG_HOME/Tarvenik/settings.json"
export EXE="$exe" TRAY="$tray" LOG="$tmp/tray"
inXvfb '
  "${slow[@]}" "$EXE" & pid=$!
  [ -n "$(windowNamed Tarvenik)" ] || failWith "no window titled Tarvenik appeared" $pid
  firstWriteDelayed || failWith "" $pid
  for round in 1 2; do
    "$TRAY" > "$LOG$round" & manager=$!
    docked=""
    for _ in $(seq 1 50); do grep -q "dock request" "$LOG$round" && { docked=1; break; }; sleep 0.2; done
    kill $manager; wait $manager 2>/dev/null
    [ -n "$docked" ] || failWith "no icon docked with tray manager $round" $pid
  done
  kill -0 $pid 2>/dev/null || failWith "the program ended while the tray managers came and went" $pid
  kill $pid; wait $pid
  echo "the icon docked with a tray that came after the program, and with the next one"
'
