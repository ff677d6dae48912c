#!/usr/bin/env bash
# Every window and sheet on small X screens (1024 × 768 and 1280 × 720) with a 32 px panel across
# the top, and on a 1600 × 1000 one without a panel, under a window manager, at a 144 dpi desktop
# font (scaling off, as an X desktop applies a large-text setting): each frame inside the screen,
# its title bar below the panel.
set -euo pipefail
desktop="$1"
panel="$2"
source "$(dirname "$0")/FreshHome.sh"
export DESKTOP="$desktop" PANEL="$panel" QT_ENABLE_HIGHDPI_SCALING=0 QT_FONT_DPI=144
status=0
for screen in 1024x768:32 1280x720:32 1600x1000:0; do
  size=${screen%:*}
  export TARVENIK_TEST_PANEL=${screen#*:}
  echo "screen $size, panel $TARVENIK_TEST_PANEL px"
  # -noreset: the display lives until the script ends, whoever connects and leaves meanwhile.
  xvfb-run -a -s "-screen 0 ${size}x24 -noreset" bash -c "set -u
$(declare -f startWindowManager)
  startWindowManager || exit 1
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
  \"\$DESKTOP\" --gtest_filter='WindowPlacement.*'; result=\$?
  [ -z \"\$panel\" ] || kill \$panel
  exit \$result
" || status=1
done
exit $status
