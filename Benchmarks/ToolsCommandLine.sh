#!/bin/bash
# The command line of every tool (and of the program), without a display: --help prints the
# usage on standard output with status 0; an unknown option, and a malformed or out-of-range
# value of every numeric option, is refused with the usage on standard error and status 2
# (tarvenik-bench: every command's own, with that command's usage); a tool that cannot do its
# job (a path that does not exist, a file it cannot read, an output it cannot write) ends with
# status 1 and a message naming the path; nothing hangs or aborts. tarvenik-maketree writes
# nothing into a folder that is not empty; tarvenik answers --version, refuses Qt's options in
# a form Qt does not read, and with Qt's own -platform option still starts.
# Arguments: the project version, then the tools' paths.
set -u
version=$1
shift
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM DBUS_SESSION_BUS_ADDRESS
dir=$(mktemp -d)
fx=$(mktemp -d) # the fixtures, outside the folder the tools run in
trap 'rm -rf "$dir" "$fx"' EXIT
cd "$dir" || exit 1
fail=0
report() { echo "$*"; fail=1; }

# expect STATUS STREAM PATTERN COMMAND…: the command ends with STATUS within a minute and its
# STREAM (out or err) holds PATTERN (extended regular expression), the other stream nothing.
expect() {
    local status=$1 stream=$2 pattern=$3 got
    shift 3
    timeout -k 5 60 "$@" >"$dir/out" 2>"$dir/err"
    got=$?
    [ $got -ne 124 ] || { report "$*: did not end within a minute"; return; }
    local other=err
    [ "$stream" = out ] || other=out
    if [ $got -ne "$status" ]; then
        report "$*: status $got, not $status; $(head -c 400 "$dir/err")"
    elif ! grep -Eq -- "$pattern" "$dir/$stream"; then
        report "$*: no \"$pattern\" on std$stream: $(head -c 400 "$dir/$stream")"
    elif [ -s "$dir/$other" ]; then
        report "$*: std$other is not empty: $(head -c 400 "$dir/$other")"
    fi
}

# refused TOOL-USAGE COMMAND…: status 2 with the usage on standard error.
refused() {
    local usage=$1
    shift
    expect 2 err "^usage: $usage" "$@"
}

# fails_naming PATH COMMAND…: status 1 within a minute, a message naming PATH on standard
# error, nothing on standard output.
fails_naming() {
    local path=$1 got
    shift
    timeout -k 5 60 "$@" >"$dir/out" 2>"$dir/err"
    got=$?
    if [ $got -ne 1 ]; then
        report "$*: status $got, not 1; $(head -c 400 "$dir/err")"
    elif ! grep -Fq -- "$path" "$dir/err"; then
        report "$*: the message does not name $path: $(head -c 400 "$dir/err")"
    elif [ -s "$dir/out" ]; then
        report "$*: printed on standard output: $(head -c 400 "$dir/out")"
    fi
}

# full_output COMMAND…: with standard output on a full disk, status 1 and a message saying so.
full_output() {
    timeout -k 5 60 "$@" >/dev/full 2>"$dir/err"
    local got=$?
    [ $got -eq 1 ] && grep -q "cannot write to standard output" "$dir/err" ||
        report "$* >/dev/full: status $got; $(head -c 400 "$dir/err")"
}

mkdir -p "$fx/tree/sub"
echo data >"$fx/tree/sub/file"
echo "not a rule file" >"$fx/garbage"
echo "not a stored scan" >"$fx/corrupt"
missing="$fx/no-such-folder"
under_file="$fx/garbage/inside" # a path through a file: not even root can write there

for tool in "$@"; do
    name=$(basename "$tool")
    expect 0 out "^usage: $name" "$tool" --help
    expect 2 err "^usage: $name" "$tool" --no-such-option
    [ -z "$(ls -A "$dir" | grep -v -e '^out$' -e '^err$')" ] || report "$name --help wrote: $(ls -A "$dir")"
    case "$name" in
    tarvenik)
        expect 0 out "^tarvenik $version\$" "$tool" --version
        [ "$(wc -l <"$dir/out")" -eq 1 ] || report "tarvenik --version: more than one line"
        expect 2 err "^usage: tarvenik" "$tool" -platform
        # Qt reads its options' values only as the next word.
        for word in -platform=offscreen --platform=offscreen --display=:1 -style=Fusion -reverse=1; do
            refused tarvenik "$tool" "$word"
        done
        tarvenik=$tool
        ;;
    tarvenik-bench)
        expect 2 err "^usage: tarvenik-bench" "$tool" no-such-command
        for command in $("$tool" --help | sed -n 's/^  \([a-z]*\) .*/\1/p'); do
            expect 0 out "^usage: tarvenik-bench $command" "$tool" "$command" --help
            expect 2 err "^usage: tarvenik-bench $command" "$tool" "$command" . --no-such-option
        done
        expect 2 err "--threads needs a value" "$tool" scan . --threads
        t="$fx/tree"
        for words in "scan $t --threads -1" "scan $t --threads abc" "scan $t --threads 1x" \
            "scan $t --threads=" "scan $t --threads +4" "scan $t --threads 257" "scan $t --threads 0x4" \
            "bareparallel $t --threads -1" "bareparallel $t --threads 9999999999" \
            "search $t --min-size 1x" "search $t --min-size -5" "search $t --limit 0" "search $t --limit 1.5" \
            "layout $t --max-depth -3" "layout $t --max-depth 0" "layout $t --max-depth 7x" \
            "layout $t --min-angle nan" "layout $t --min-angle inf" "layout $t --min-angle -1" \
            "layout $t --min-angle 7" "layout $t --min-angle abc" "layout $t --min-angle 1e-3" \
            "cleanup $t --minimum-size -1" "cleanup $t --minimum-size abc" \
            "querybench --nodes -1" "querybench --nodes 0" "querybench --nodes 1e6" "querybench --repeat 0" \
            "querybench --repeat -2" "querybench --seed -1" "querybench --seed x" \
            "cleanupbench --nodes -1" "cleanupbench --repeat 0" "cleanupbench --seed 1.5"; do
            read -r -a argv <<<"$words"
            refused "tarvenik-bench ${argv[0]}" "$tool" "${argv[@]}"
        done
        for command in scan barewalk bareparallel layout search cleanup guide; do
            fails_naming "$missing" "$tool" "$command" "$missing"
        done
        fails_naming "$missing" "$tool" load "$missing"
        fails_naming "$fx/corrupt" "$tool" load "$fx/corrupt"
        fails_naming "$missing" "$tool" cleanup "$t" --rules "$missing"
        fails_naming "$fx/garbage" "$tool" cleanup "$t" --rules "$fx/garbage"
        fails_naming "$under_file" "$tool" save "$t" --cache-dir "$under_file"
        full_output "$tool" scan "$t" --tree
        ;;
    tarvenik-maketree)
        mkdir -p "$dir/full/inside"
        echo kept >"$dir/full/file"
        before=$(cd "$dir/full" && find . | sort)
        "$tool" "$dir/full" --entries 50 >/dev/null 2>"$dir/err" && report "maketree into a full folder succeeded"
        grep -q "not empty" "$dir/err" || report "maketree into a full folder: $(cat "$dir/err")"
        [ "$(cd "$dir/full" && find . | sort)" = "$before" ] || report "maketree wrote into a full folder"
        expect 0 out '^\{"command": "maketree", "root": ".*/new", "entries": 50, ' "$tool" "$dir/new" --entries 50
        mkdir "$dir/empty"
        expect 0 out '"entries": 20,' "$tool" --entries 20 "$dir/empty"
        expect 2 err "--entries takes a whole number" "$tool" "$dir/other" --entries lots
        for words in "--entries -1" "--entries 1e3" "--entries 2000000000" "--seed -1" "--seed 0x1" \
            "--file-bytes -1" "--file-bytes 99999999999" "--file-bytes 1.5"; do
            read -r -a argv <<<"$words"
            refused tarvenik-maketree "$tool" "$dir/other" "${argv[@]}"
        done
        [ ! -e "$dir/other" ] || report "maketree made a folder despite a bad value"
        fails_naming "$under_file" "$tool" "$under_file" --entries 5
        full_output "$tool" "$fx/made" --entries 5
        rm -rf "$dir/full" "$dir/new" "$dir/empty"
        ;;
    tarvenik-uibench)
        # Refused before any window exists, so without a display.
        for words in "--ratio -1" "--ratio abc" "--ratio nan" "--ratio 0" "chart_synthetic abc" \
            "chart_synthetic -1" "chart_synthetic 0" "chart_synthetic 1x" "chart_synthetic 5 6" \
            "startup --stored abc" "startup --stored -1" "openstored --entries -1" "openstored --entries abc" \
            "sidebar_open -5" "sidebar_open abc" "sidebar_open 10 0" "sidebar_paint 10 abc" \
            "sidebar_paint 1 2 3 4" "scanpaint" "scanpaint . --runs 0" "scanpaint . --runs" "chart_path" \
            "chart_path . --no-such-option"; do
            read -r -a argv <<<"$words"
            refused tarvenik-uibench "$tool" "${argv[@]}"
        done
        # A scan that fails ends the wait at once.
        for command in chart_path scanpaint; do
            fails_naming "$missing" env QT_QPA_PLATFORM=offscreen "$tool" "$command" "$missing"
        done
        ;;
    esac
done

# Qt's own options pass through: with -platform offscreen (and -style, -session, -display) the
# program starts without a display and takes the single-instance place; a second start hands
# over to it and ends with 0.
if [ -n "${tarvenik:-}" ]; then
    export HOME="$dir/home" XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data" XDG_CACHE_HOME="$dir/cache"
    export XDG_RUNTIME_DIR="$dir/runtime"
    mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    "$tarvenik" -platform offscreen -style Fusion -session tools-test -display :77 >"$dir/first.out" 2>&1 &
    pid=$!
    for _ in $(seq 1 100); do
        [ -S "$XDG_DATA_HOME/Tarvenik/tarvenik.socket" ] && break
        kill -0 $pid 2>/dev/null || break
        sleep 0.2
    done
    if ! kill -0 $pid 2>/dev/null; then
        report "tarvenik -platform offscreen ended: $(tail -n 5 "$dir/first.out")"
    else
        timeout 20 "$tarvenik" -platform offscreen >"$dir/second.out" 2>&1
        second=$?
        [ $second -eq 0 ] || report "a second start ended with $second: $(tail -n 5 "$dir/second.out")"
        kill -0 $pid 2>/dev/null || report "the first start ended after the second"
        kill $pid 2>/dev/null
    fi
    wait $pid 2>/dev/null
fi
exit $fail
