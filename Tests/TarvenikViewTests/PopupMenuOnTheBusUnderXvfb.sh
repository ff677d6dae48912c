#!/usr/bin/env bash
# Runs the program in a virtual X display under a window manager, with a session bus and the
# accessibility bus, as a screen reader's desktop has them; F10 opens the first menu of the menu
# bar: an accessibility client finds it as a child of the application, a popup menu with its
# items, and no longer once Escape closed it.
set -euo pipefail
exe="$1"
source "$(dirname "$0")/FreshHome.sh"
mkdir -p "$XDG_CONFIG_HOME/Tarvenik"
echo '{"OnboardingDone": true}' > "$XDG_CONFIG_HOME/Tarvenik/settings.json"
export EXE="$exe" CLIENT="$(dirname "$(realpath "$0")")/AccessibleTree.py"
inXvfb '
  startWindowManager || exit 1
  export -f windowNamed
  dbus-run-session -- bash -c "
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 & launcher=\$!
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \"\$EXE\" & pid=\$!
    id=\$(windowNamed Tarvenik)
    status=1
    if [ -z \"\$id\" ]; then echo \"no window titled Tarvenik appeared\";
      if ! kill -0 \$pid 2>/dev/null; then wait \$pid; echo \"the program had ended with status \$?\"; fi
    elif ! \"\$CLIENT\" frame shown; then echo \"the window is not on the accessibility bus\";
    else
      xdotool key --window \"\$id\" F10
      if ! \"\$CLIENT\" \"popup menu\" shown; then echo \"the open menu is no child of the application\";
      else
        xdotool key --window \"\$id\" Escape
        if \"\$CLIENT\" \"popup menu\" none; then status=0; else echo \"the closed menu is still listed\"; fi
      fi
    fi
    kill \$pid \$launcher 2>/dev/null; wait \$pid 2>/dev/null
    exit \$status
  "
'
