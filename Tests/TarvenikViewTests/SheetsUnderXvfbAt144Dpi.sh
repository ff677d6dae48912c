#!/usr/bin/env bash
# The program on a 1366 × 768 X screen with a window manager, at a 144 dpi desktop font (scaling
# off, as an X desktop applies a large-text setting): the main window and the keyboard shortcuts
# sheet (taller than the screen at this font) each lie, frame included, inside the screen.
set -euo pipefail
exe="$1"
source "$(dirname "$0")/FreshHome.sh"
mkdir -p "$XDG_CONFIG_HOME/Tarvenik"
echo '{"OnboardingDone": true}' > "$XDG_CONFIG_HOME/Tarvenik/settings.json"
export EXE="$exe" QT_ENABLE_HIGHDPI_SCALING=0 QT_FONT_DPI=144
# -noreset: the display lives until the script ends, whoever connects and leaves meanwhile.
xvfb-run -a -s "-screen 0 1366x768x24 -noreset" bash -c "set -u
$(declare -f windowNamed startWindowManager failWith)
# Prints the frame of window \$1 (left top right bottom) from its place and the frame extents.
frameOf() {
  local info x y w h ext
  info=\$(xwininfo -id \"\$1\")
  x=\$(sed -n 's/^ *Absolute upper-left X: *//p' <<<\"\$info\"); y=\$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<\"\$info\")
  w=\$(sed -n 's/^ *Width: //p' <<<\"\$info\"); h=\$(sed -n 's/^ *Height: //p' <<<\"\$info\")
  ext=\$(xprop -id \"\$1\" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ,)
  read -r l r t b <<<\"\${ext:-0 0 0 0}\"
  echo \$((x - l)) \$((y - t)) \$((x + w + r)) \$((y + h + b))
}
inside() { # NAME ID
  read -r left top right bottom <<<\"\$(frameOf \"\$2\")\"
  echo \"\$1: frame \$left,\$top to \$right,\$bottom\"
  [ \"\$left\" -ge 0 ] && [ \"\$top\" -ge 0 ] && [ \"\$right\" -le 1366 ] && [ \"\$bottom\" -le 768 ] ||
    { echo \"\$1 lies partly off the 1366x768 screen\"; return 1; }
}
  startWindowManager || exit 1
  \"\$EXE\" & pid=\$!
  id=\$(windowNamed Tarvenik)
  [ -n \"\$id\" ] || failWith 'no window titled Tarvenik appeared' \$pid
  sleep 1 # the window manager frames it, then the program fits it
  status=0
  inside 'the main window' \"\$id\" || status=1
  xdotool key --window \"\$id\" ctrl+slash
  sheet=\$(windowNamed 'Keyboard Shortcuts')
  [ -n \"\$sheet\" ] || failWith 'the shortcuts sheet did not open' \$pid
  sleep 1
  inside 'the shortcuts sheet' \"\$sheet\" || status=1
  kill \$pid; wait \$pid || true
  exit \$status
"
