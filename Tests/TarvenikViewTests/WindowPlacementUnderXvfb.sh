#!/usr/bin/env bash
# Every window and sheet on X screens under a window manager, each frame inside the screen, its
# title bar below the panel. Usage: WindowPlacementUnderXvfb.sh TESTS PANEL [SCREEN…], a SCREEN
# being WIDTHxHEIGHT:PANEL[:SCALE] (a panel of PANEL px across the top; SCALE the desktop's scale
# as Qt's QT_SCALE_FACTOR, else a 144 dpi desktop font with scaling off, as an X desktop applies
# a large-text setting). Without SCREENs: small screens (1024 × 768 and 1280 × 720) with a 32 px
# panel and a 1600 × 1000 one without, at 144 dpi. STALLED_WINDOW_MANAGER set: the window manager
# stops for 1.2 s of every 1.5 s while the windows open.
set -euo pipefail
desktop="$1"
panel="$2"
shift 2
screens=("$@")
[ ${#screens[@]} -gt 0 ] || screens=(1024x768:32 1280x720:32 1600x1000:0)
source "$(dirname "$0")/FreshHome.sh"
export DESKTOP="$desktop" PANEL="$panel"
status=0
for screen in "${screens[@]}"; do
  IFS=: read -r size TARVENIK_TEST_PANEL scale <<<"$screen"
  export TARVENIK_TEST_PANEL
  if [ -n "$scale" ]; then
    unset QT_ENABLE_HIGHDPI_SCALING QT_FONT_DPI
    export QT_SCALE_FACTOR=$scale
  else
    unset QT_SCALE_FACTOR
    export QT_ENABLE_HIGHDPI_SCALING=0 QT_FONT_DPI=144
  fi
  echo "screen $size, panel $TARVENIK_TEST_PANEL px, ${QT_SCALE_FACTOR:+scale }${QT_SCALE_FACTOR:-144 dpi}"
  # -noreset: the display lives until the script ends, whoever connects and leaves meanwhile.
  xvfb-run -a -s "-screen 0 ${size}x24 -noreset" bash -c "set -u
$(declare -f startWindowManager)
  startWindowManager || exit 1
  wm=\$!
  # The window manager takes the panel's strip off the work area (a panel mapped while it still
  # starts up can go unseen: mapped again then).
  reserved() { xprop -root _NET_WORKAREA 2>/dev/null | grep -q \"= 0, \$TARVENIK_TEST_PANEL,\"; }
  panel=
  for _ in 1 2 3; do
    [ \"\$TARVENIK_TEST_PANEL\" -gt 0 ] || break
    \"\$PANEL\" \"\$TARVENIK_TEST_PANEL\" > /dev/null & panel=\$!
    for _ in \$(seq 1 30); do reserved && break; sleep 0.1; done
    reserved && break
    kill \$panel; wait \$panel 2>/dev/null
  done
  [ \"\$TARVENIK_TEST_PANEL\" -eq 0 ] || reserved || { echo 'the panel reserved no strip: '\"\$(xprop -root _NET_WORKAREA)\"; exit 1; }
  # A window manager that stalls (a desktop still starting, a loaded machine): stopped for
  # 1.2 s of every 1.5 s while the windows open.
  stall=
  if [ -n \"\${STALLED_WINDOW_MANAGER:-}\" ]; then
    ( while kill -STOP \$wm 2>/dev/null; do sleep 1.2; kill -CONT \$wm; sleep 0.3; done ) & stall=\$!
  fi
  \"\$DESKTOP\" --gtest_filter='WindowPlacement.*'; result=\$?
  [ -z \"\$stall\" ] || { kill \$stall; kill -CONT \$wm; }
  [ -z \"\$panel\" ] || kill \$panel
  exit \$result
" || status=1
done
exit $status
