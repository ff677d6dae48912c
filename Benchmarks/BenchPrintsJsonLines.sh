#!/bin/bash
# Every command of tarvenik-bench prints JSON lines on standard output, over a folder holding a
# name with a newline and one that is not UTF-8: each line parses as one JSON object, and those
# names come back as JSON strings (the byte that is not UTF-8 as U+FFFD). The first line, and
# only it, is the command's summary: "command" (its name), its counts, its seconds and
# "peakRssBytes"; cleanup prints it also when it has nothing to suggest.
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
# run LABEL COUNTS EXPECTED-NAMES… -- COMMAND ARGUMENTS…: the command succeeds, its output
# passes the probe, and its first line is its summary with the counts named in COUNTS
# ("key=value", or "key" for any whole number; separated by spaces), a time in seconds and the
# peak memory.
run() {
    local label=$1 counts=$2 names=()
    shift 2
    while [ "$1" != -- ]; do names+=("$1"); shift; done
    shift
    covered+=("$1")
    if ! "$bench" "$@" >"$dir/out" 2>"$dir/err"; then
        echo "$label: failed: $(cat "$dir/err")"
        fail=1
        return
    fi
    "$probe" "$label" "${names[@]}" <"$dir/out" || fail=1
    local summary
    summary=$(head -n 1 "$dir/out")
    local -a wanted=("\"command\": \"$1\", " '"[a-zA-Z]*[sS]econds": [0-9]+\.[0-9]{6}[,}]'
        '"peakRssBytes": [1-9][0-9]*[,}]')
    for count in $counts; do
        case "$count" in
        *=*) wanted+=("\"${count%%=*}\": ${count#*=}[,}]") ;;
        *) wanted+=("\"$count\": [0-9]+[,}]") ;;
        esac
    done
    for pattern in "${wanted[@]}"; do
        grep -Eq -- "^\{.*$pattern" <<<"$summary" || { echo "$label: the first line has no $pattern: $summary"; fail=1; }
    done
    [ "$(grep -c '"command": ' "$dir/out")" -eq 1 ] || { echo "$label: not exactly one summary line"; fail=1; }
}

# The tree: the root, 5 folders below it, 3 files.
run "scan --tree" "files directories nodes=9" "$newline" "$shown_bad" -- scan "$t" --tree --nodes
run "save" "files nodes=9" -- save "$t" --cache-dir "$dir/cache"
stored=$(find "$dir/cache" -type f | head -n 1)
run "load" "nodes=9" "$newline" "$shown_bad" -- load "$stored"
run "layout" "segments" "$newline" "$shown_bad" -- layout "$t" --min-angle 0
run "search" "results=1" "$newline" -- search "$t" --text line
run "cleanup" "categories=2 items=2" "$newline" "$shown_bad" -- cleanup "$t" --home "$t" --minimum-size 0
run "guide" "folders=6 recognised" "$shown_bad" -- guide "$t" --home "$t"
run "barewalk" "entries=9" -- barewalk "$t"
run "bareparallel" "entries=9" -- bareparallel "$t"
run "querybench" "nodes=2000 measures" -- querybench --nodes 2000 --repeat 1
run "cleanupbench" "nodes" -- cleanupbench --nodes 2000 --repeat 1
# Nothing to suggest: the summary alone says so.
run "cleanup, nothing found" "categories=0 items=0" -- cleanup "$t/plain" --home "$t"
[ "$(wc -l <"$dir/out")" -eq 1 ] || { echo "cleanup with nothing found printed more than its summary"; fail=1; }

# Every command the tool lists is among those above.
for command in $("$bench" --help | sed -n 's/^  \([a-z]*\) .*/\1/p'); do
    if [[ " ${covered[*]} " != *" $command "* ]]; then
        echo "the command $command is not checked here"
        fail=1
    fi
done
exit $fail
