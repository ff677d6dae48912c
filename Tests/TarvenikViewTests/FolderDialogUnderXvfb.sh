#!/usr/bin/env bash
# Runs the folder dialog's activation test in a virtual X display under a window manager: the
# window manager decides which window is active when the dialog closes, as on a desktop.
set -euo pipefail
tests="$1"
source "$(dirname "$0")/FreshHome.sh"
export TESTS="$tests"
inXvfb '
  startWindowManager || exit 1
  "${slow[@]}" "$TESTS" --gtest_filter="FolderDialogActivation.*"; status=$?
  [ $status -eq 0 ] || echo "the tests ended with status $status"
  firstWriteDelayed || exit 1
  exit $status
'
