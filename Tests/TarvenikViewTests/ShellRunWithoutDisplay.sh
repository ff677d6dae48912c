#!/usr/bin/env bash
# scripts/run without a display: exits non-zero with exactly one line that names the display.
set -uo pipefail
output="$("$1" 2>&1)"
status=$?
lines=$(printf '%s\n' "$output" | wc -l)
echo "$output"
[ $status -ne 0 ] || { echo "exited with 0"; exit 1; }
[ "$lines" -eq 1 ] || { echo "expected one line, got $lines"; exit 1; }
grep -qi "display" <<<"$output" || { echo "the line does not name the display"; exit 1; }
