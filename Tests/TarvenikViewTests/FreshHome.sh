# Sourced by the tests that start the program in a virtual X display: a fresh home and XDG
# folders in a temporary folder removed on exit, and no session bus; inXvfb runs a script in the
# display with the waits and checks below.
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache"
export XDG_RUNTIME_DIR="$tmp/runtime" QT_QPA_PLATFORM=xcb
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS

# Prints the id of the first shown window titled exactly $1, waiting up to 20 s for it; nothing
# when none came.
windowNamed() {
  local id=""
  for _ in $(seq 1 100); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1) || true
    [ -n "$id" ] && break
    sleep 0.2
  done
  echo "$id"
}

# Whether process $1 has ended within 10 s.
endsSoon() {
  for _ in $(seq 1 50); do kill -0 "$1" 2>/dev/null || break; sleep 0.2; done
  ! kill -0 "$1" 2>/dev/null
}

# Whether window $1's map state becomes one starting with $2 (IsViewable; IsUn: unmapped or
# unviewable) within 10 s.
mapStateBecomes() {
  for _ in $(seq 1 50); do
    xwininfo -id "$1" 2>/dev/null | grep -q "Map State: $2" && return 0
    sleep 0.2
  done
  return 1
}

# Starts a window manager in the display (without one a request to minimise does nothing), openbox
# or the one $1 names (metacity, xfwm4), and waits until it runs; ended with the display. metacity
# and xfwm4 keep their settings through the session bus: run them inside one.
startWindowManager() {
  case "${1:-openbox}" in
    openbox) openbox --sm-disable >/dev/null 2>&1 & ;;
    metacity) NO_AT_BRIDGE=1 metacity --compositor=none >/dev/null 2>&1 & ;;
    xfwm4) NO_AT_BRIDGE=1 xfwm4 --compositor=off >/dev/null 2>&1 & ;;
    *) echo "no window manager $1"; return 1 ;;
  esac
  for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
    sleep 0.1
  done
  echo "the window manager did not start"
  return 1
}

# Reports a failure ($1) and ends the test: the program ($2) is stopped, or, when it had
# already ended, its exit status is printed; a program that ended early is never a silent
# "No such process".
failWith() {
  [ -z "$1" ] || echo "$1"
  if kill -0 "$2" 2>/dev/null; then
    kill "$2"
    wait "$2" 2>/dev/null
  else
    wait "$2"
    local status=$?
    local signal=""
    [ $status -gt 128 ] && signal=" (killed by SIG$(kill -l $((status - 128)) 2>/dev/null))"
    echo "the program had already ended, with status $status$signal"
  fi
  exit 1
}

# Whether the program's first write to the display was delayed as asked (always true without
# the delay); says so when not.
firstWriteDelayed() {
  [ -z "${SLOW_FIRST_WRITE:-}" ] && return 0
  grep -q "waited" "$SLOW_FIRST_WRITE_LOG" 2>/dev/null && return 0
  echo "the program's first write to the display was not delayed (LD_PRELOAD=$SLOW_FIRST_WRITE)"
  return 1
}

# SLOW_FIRST_WRITE, when set, is the library that delays the first write to the display (the
# connection's set-up) by a second: the tests start the program with "${slow[@]}" "$EXE", as
# on a loaded machine, while their own short-lived clients (xdotool, xwininfo) come and go.
export SLOW_FIRST_WRITE_LOG="$tmp/slow-first-write"

# Runs the bash script $1 in a virtual X display, with the functions above. -noreset: the
# server stays as it is for the test's whole life; without it, the last client leaving (a short
# xdotool call) resets it and drops the connection of a program still setting up its own.
inXvfb() {
  xvfb-run -a -s "-noreset -screen 0 1600x1000x24" bash -c "set -u
$(declare -f windowNamed endsSoon mapStateBecomes startWindowManager failWith firstWriteDelayed)
slow=()
if [ -n \"\${SLOW_FIRST_WRITE:-}\" ]; then
  slow=(env \"LD_PRELOAD=\$SLOW_FIRST_WRITE\" \"ASAN_OPTIONS=\${ASAN_OPTIONS:+\$ASAN_OPTIONS:}verify_asan_link_order=0\")
fi
$1"
}
