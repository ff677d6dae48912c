# Sourced by the tests that start the program in a virtual X display: a fresh home and XDG
# folders in a temporary folder removed on exit, and no session bus; inXvfb runs a script in the
# display with the waits below.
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

# Starts a window manager in the display (without one a request to minimise does nothing) and
# waits until it runs; ended with the display.
startWindowManager() {
  openbox --sm-disable >/dev/null 2>&1 &
  for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
    sleep 0.1
  done
  echo "the window manager did not start"
  return 1
}

# Runs the bash script $1 in a virtual X display, with the functions above.
inXvfb() {
  xvfb-run -a -s "-screen 0 1600x1000x24" bash -c "set -u
$(declare -f windowNamed endsSoon mapStateBecomes startWindowManager)
$1"
}
