#!/bin/bash
# Every command of tarvenik-bench prints JSON lines on standard output, over a folder holding a
# name with a newline and one that is not UTF-8: each line parses as one JSON object, and those
# names come back as JSON strings (the byte that is not UTF-8 as U+FFFD).
set -u
bench=$1
probe=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
t="$dir/tree"
newline=$'new\nline.deb'
bad=$'bad\xffname'
shown_bad=$'bad\xef\xbf\xbdname' # as the display helper shows it
mkdir -p "$t/Downloads" "$t/$bad/node_modules/x" "$t/plain"
head -c 2000000 /dev/zero > "$t/Downloads/$newline"
head -c 2000000 /dev/zero > "$t/$bad/node_modules/x/blob"
echo hello > "$t/plain/readme.txt"

fail=0
covered=()
# run LABEL EXPECTED-NAMES… -- COMMAND ARGUMENTS…: the command succeeds and its output passes
# the probe.
run() {
    local label=$1 names=()
    shift
    while [ "$1" != -- ]; do names+=("$1"); shift; done
    shift
    covered+=("$1")
    if ! "$bench" "$@" >"$dir/out" 2>"$dir/err"; then
        echo "$label: failed: $(cat "$dir/err")"
        fail=1
        return
    fi
    "$probe" "$label" "${names[@]}" <"$dir/out" || fail=1
}

run "scan --tree" "$newline" "$shown_bad" -- scan "$t" --tree --nodes
run "save" -- save "$t" --cache-dir "$dir/cache"
stored=$(find "$dir/cache" -type f | head -n 1)
run "load" "$newline" "$shown_bad" -- load "$stored" --time
run "layout" "$newline" "$shown_bad" -- layout "$t" --min-angle 0
run "search" "$newline" -- search "$t" --text line
run "cleanup" "$newline" "$shown_bad" -- cleanup "$t" --home "$t" --minimum-size 0
run "guide" "$shown_bad" -- guide "$t" --home "$t"
run "barewalk" -- barewalk "$t"
run "bareparallel" -- bareparallel "$t"
run "querybench" -- querybench --nodes 2000 --repeat 1
run "cleanupbench" -- cleanupbench --nodes 2000 --repeat 1

# Every command the tool lists is among those above.
for command in $("$bench" --help | sed -n 's/^  \([a-z]*\) .*/\1/p'); do
    if [[ " ${covered[*]} " != *" $command "* ]]; then
        echo "the command $command is not checked here"
        fail=1
    fi
done
exit $fail
