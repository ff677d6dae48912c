#!/bin/bash
# The command line of every tool (and of the program, Benchmarks/compare.sh and scripts/), without
# a display: --help prints the usage on standard output with status 0; an unknown option, a stray
# word, an empty value, and a malformed or out-of-range value of every numeric option or setting
# are refused with the usage on standard error and status 2 (tarvenik-bench: every command's
# own, with that command's usage); a tool that cannot do its job (a path that does not exist or
# cannot be opened, a file it cannot read, an output it cannot write: a full disk or a closed
# standard output, for --help too; for the Qt programs also a pipe whose reader has gone) ends
# with status 1 and a message naming the path or the output; so does a tool that runs out of
# memory (under a 2 GB limit), one that needs a display and has none or cannot open the one set
# (one line, saying QT_QPA_PLATFORM=offscreen renders without it), and compare.sh when a tool gave no
# measurement; nothing hangs or aborts (a walk on more threads than 2 GB holds included). An item inside a scanned folder that cannot be read is a counted error, not a
# failure. tarvenik-maketree writes nothing into a folder that is not empty; tarvenik answers
# --version, refuses Qt's options in a form Qt does not read, and with Qt's own -platform option
# still starts.
# Arguments: the project version, then the tools' paths.
set -u
version=$1
shift
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM DBUS_SESSION_BUS_ADDRESS
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
fx=$(mktemp -d) # the fixtures, outside the folder the tools run in
trap 'chmod -R u+rwx "$fx"; rm -rf "$dir" "$fx"' EXIT
chmod 755 "$fx" # uid 65534 reaches the fixtures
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
    timeout -k 5 120 "$@" >/dev/full 2>"$dir/err"
    local got=$?
    [ $got -eq 1 ] && grep -q "cannot write to standard output" "$dir/err" ||
        report "$* >/dev/full: status $got; $(head -c 400 "$dir/err")"
}

# closed_output COMMAND…: the same with standard output closed.
closed_output() {
    timeout -k 5 120 "$@" >&- 2>"$dir/err"
    local got=$?
    [ $got -eq 1 ] && grep -q "cannot write to standard output" "$dir/err" ||
        report "$* >&-: status $got; $(head -c 400 "$dir/err")"
}

# broken_pipe COMMAND…: with standard output a pipe whose reader has gone, status 1 and a
# message saying so: the Qt programs never die of SIGPIPE (a lost display connection is such a
# pipe too).
broken_pipe() {
    mkfifo "$fx/fifo"
    exec 4<>"$fx/fifo" 5>"$fx/fifo"
    exec 4<&-
    rm "$fx/fifo"
    timeout -k 5 120 "$@" >&5 2>"$dir/err"
    local got=$?
    exec 5>&-
    [ $got -eq 1 ] && grep -q "cannot write to standard output: Broken pipe" "$dir/err" ||
        report "$* into a broken pipe: status $got; $(head -c 400 "$dir/err")"
}

# "${as_nobody[@]}" COMMAND…: the command as uid 65534 (the tests run as root, who reads
# everything); "${in_2gb[@]}" COMMAND…: with its address space limited to 2 GB.
# The checkout may lie where uid 65534 cannot go (root's home is 0700): that user runs copies of
# the tools, and of the libraries they load from outside the system's folders, in "$fx".
mkdir -m 755 "$fx/bin" "$fx/lib"
as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups -- env LD_LIBRARY_PATH="$fx/lib")
# reachable TOOL: the path of the tool's copy that uid 65534 can run.
reachable() {
    local copy="$fx/bin/$(basename "$1")" lib
    if [ ! -e "$copy" ]; then
        install -m 755 "$1" "$copy"
        for lib in $(ldd "$1" 2>/dev/null | sed -n 's/.*=> \(\/[^ ]*\) .*/\1/p'); do
            case "$lib" in
            /lib/* | /lib64/* | /usr/*) ;;
            *) [ -e "$fx/lib/$(basename "$lib")" ] || install -m 644 "$lib" "$fx/lib/" ;;
            esac
        done
    fi
    echo "$copy"
}
in_2gb=(bash -c 'ulimit -v 2097152 && exec "$@"' in_2gb)

# no_display NAME COMMAND…: without a display, status 1 and one line on standard error that names
# what is missing (and, for a tool, the offscreen platform), nothing on standard output.
no_display() {
    local name=$1
    shift
    expect 1 err "^$name: no display \(neither DISPLAY nor WAYLAND_DISPLAY is set\)" "$@"
    [ "$(wc -l <"$dir/err")" -eq 1 ] || report "$* without a display: more than one line: $(head -c 400 "$dir/err")"
    if [ "$name" != tarvenik ] && ! grep -q "QT_QPA_PLATFORM=offscreen" "$dir/err"; then
        report "$* without a display does not name the offscreen platform: $(cat "$dir/err")"
    fi
}

# unreachable_display NAME COMMAND…: with a display that is set but cannot be opened (a display
# number nobody serves, a stale Wayland socket, also with the platform named), status 1 and one
# line on standard error that says so (and, for a tool, names the offscreen platform); never
# Qt's abort.
unreachable_display() {
    local name=$1 setting
    shift
    for setting in "DISPLAY=:9999" "WAYLAND_DISPLAY=tarvenik-stale-wayland" \
        "WAYLAND_DISPLAY=tarvenik-stale-wayland QT_QPA_PLATFORM=wayland"; do
        read -r -a settings <<<"$setting"
        expect 1 err "^$name: cannot open the display \(" env "${settings[@]}" "$@"
        [ "$(wc -l <"$dir/err")" -eq 1 ] || report "$* with $setting: more than one line: $(head -c 400 "$dir/err")"
        if [ "$name" != tarvenik ] && ! grep -q "QT_QPA_PLATFORM=offscreen" "$dir/err"; then
            report "$* with $setting does not name the offscreen platform: $(cat "$dir/err")"
        fi
    done
}

mkdir -p "$fx/tree/sub"
echo data >"$fx/tree/sub/file"
echo "not a rule file" >"$fx/garbage"
echo "not a stored scan" >"$fx/corrupt"
missing="$fx/no-such-folder"
under_file="$fx/garbage/inside" # a path through a file: not even root can write there
# A folder uid 65534 cannot open at all, and one it can, holding a folder it cannot.
mkdir -m 000 "$fx/locked"
mkdir -p "$fx/partly/open" "$fx/partly/secret"
echo data >"$fx/partly/open/file"
chmod 000 "$fx/partly/secret"
mkdir -m 777 "$fx/nobody-cache"
shots_env=(HOME="$fx/shots-home" XDG_RUNTIME_DIR="$fx/shots-runtime")
mkdir -p -m 700 "$fx/shots-home" "$fx/shots-runtime"

for tool in "$@"; do
    name=$(basename "$tool")
    expect 0 out "^usage: $name" "$tool" --help
    expect 2 err "^usage: $name" "$tool" --no-such-option
    [ -z "$(ls -A "$dir" | grep -v -e '^out$' -e '^err$')" ] || report "$name --help wrote: $(ls -A "$dir")"
    full_output "$tool" --help
    closed_output "$tool" --help
    case "$name" in
    tarvenik)
        expect 0 out "^tarvenik $version\$" "$tool" --version
        [ "$(wc -l <"$dir/out")" -eq 1 ] || report "tarvenik --version: more than one line"
        full_output "$tool" --version
        closed_output "$tool" --version
        broken_pipe "$tool" --version
        no_display tarvenik "$tool"
        no_display tarvenik "$tool" -style Fusion
        unreachable_display tarvenik "$tool"
        expect 2 err "^usage: tarvenik" "$tool" -platform
        # Qt reads its options' values only as the next word.
        for word in -platform=offscreen --platform=offscreen --display=:1 -style=Fusion -reverse=1; do
            refused tarvenik "$tool" "$word"
        done
        tarvenik=$tool
        ;;
    tarvenik-bench)
        bench=$tool
        expect 2 err "^usage: tarvenik-bench" "$tool" no-such-command
        for command in $("$tool" --help | sed -n 's/^  \([a-z]*\) .*/\1/p'); do
            expect 0 out "^usage: tarvenik-bench $command" "$tool" "$command" --help
            expect 2 err "^usage: tarvenik-bench $command" "$tool" "$command" . --no-such-option
            full_output "$tool" "$command" --help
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
            "cleanupbench --nodes -1" "cleanupbench --repeat 0" "cleanupbench --seed 1.5" \
            "querybench stray" "querybench --nodes 5 stray" "cleanupbench stray" "scan $t --walk=" \
            "cleanup $t --home=" "guide $t --home=" "search $t --text=" "save $t --cache-dir="; do
            read -r -a argv <<<"$words"
            refused "tarvenik-bench ${argv[0]}" "$tool" "${argv[@]}"
        done
        # Empty words, which the table above cannot hold.
        refused "tarvenik-bench scan" "$tool" scan "$t" --walk ""
        refused "tarvenik-bench cleanup" "$tool" cleanup "$t" --home ""
        refused "tarvenik-bench guide" "$tool" guide "$t" --home ""
        refused "tarvenik-bench cleanup" "$tool" cleanup "$t" --rules ""
        refused "tarvenik-bench querybench" "$tool" querybench ""
        for command in scan barewalk bareparallel layout search cleanup guide load; do
            refused "tarvenik-bench $command" "$tool" "$command" ""
        done
        # A billion nodes, inside the accepted range, in 2 GB: a failure that says so.
        for command in querybench cleanupbench; do
            expect 1 err "^tarvenik-bench $command: not enough memory for 1000000000 nodes\$" \
                "${in_2gb[@]}" "$tool" "$command" --nodes 1000000000 --repeat 1
        done
        # Many threads in 2 GB: the threads that cannot start leave their part to the others; a
        # result, or a failure that says so, never an abort or a hang. Where memory runs out
        # differs from run to run: twenty runs.
        for run in $(seq 1 20); do
            timeout -k 5 120 "${in_2gb[@]}" "$tool" scan /usr --threads 64 >"$dir/out" 2>"$dir/err"
            got=$?
            if [ $got -eq 0 ]; then
                grep -q '^{"command": "scan"' "$dir/out" ||
                    report "scan /usr --threads 64 in 2 GB (run $run): $(head -c 400 "$dir/out")"
            elif [ $got -ne 1 ] || [ ! -s "$dir/err" ]; then
                report "scan /usr --threads 64 in 2 GB (run $run): status $got; $(head -c 400 "$dir/err")"
                break
            fi
        done
        # A root that cannot be opened fails, naming it; an item inside that cannot be read is
        # one counted error of a walk that succeeds.
        for words in "scan" "scan --walk fts" "scan --walk parallel" "barewalk" "bareparallel" \
            "layout" "search" "cleanup" "guide" "save --cache-dir $fx/nobody-cache"; do
            read -r -a argv <<<"$words"
            fails_naming "$fx/locked" "${as_nobody[@]}" "$(reachable "$tool")" "${argv[0]}" "$fx/locked" "${argv[@]:1}"
        done
        for words in "scan" "scan --walk fts" "scan --walk parallel" "barewalk" "bareparallel"; do
            read -r -a argv <<<"$words"
            expect 0 out '"errors": 1,' "${as_nobody[@]}" "$(reachable "$tool")" "${argv[0]}" "$fx/partly" "${argv[@]:1}"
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
        closed_output "$tool" scan "$t" --tree
        closed_output "$tool" querybench --nodes 1000 --repeat 1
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
        refused tarvenik-maketree "$tool" ""
        refused tarvenik-maketree "$tool" "$dir/other" --entries ""
        for words in "--entries -1" "--entries 1e3" "--entries 2000000000" "--seed -1" "--seed 0x1" \
            "--file-bytes -1" "--file-bytes 99999999999" "--file-bytes 1.5"; do
            read -r -a argv <<<"$words"
            refused tarvenik-maketree "$tool" "$dir/other" "${argv[@]}"
        done
        [ ! -e "$dir/other" ] || report "maketree made a folder despite a bad value"
        fails_naming "$under_file" "$tool" "$under_file" --entries 5
        full_output "$tool" "$fx/made" --entries 5
        closed_output "$tool" "$fx/made-too" --entries 5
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
        refused tarvenik-uibench "$tool" chart_path ""
        refused tarvenik-uibench "$tool" startup --home ""
        # A scan that fails ends the wait at once; so does one whose root cannot be opened.
        for command in chart_path scanpaint; do
            fails_naming "$missing" env QT_QPA_PLATFORM=offscreen "$tool" "$command" "$missing"
            fails_naming "$fx/locked" "${as_nobody[@]}" env QT_QPA_PLATFORM=offscreen "${shots_env[@]}" \
                "$(reachable "$tool")" "$command" "$fx/locked"
        done
        no_display tarvenik-uibench "$tool" sidebar_paint 10 10 1
        unreachable_display tarvenik-uibench "$tool" sidebar_paint 10 10 1
        full_output env QT_QPA_PLATFORM=offscreen "${shots_env[@]}" "$tool" sidebar_paint 10 10 1
        broken_pipe "$tool" --help
        closed_output env QT_QPA_PLATFORM=offscreen "${shots_env[@]}" "$tool" sidebar_paint 10 10 1
        expect 1 err "^tarvenik-uibench sidebar_open: not enough memory\$" \
            "${in_2gb[@]}" env QT_QPA_PLATFORM=offscreen "${shots_env[@]}" "$tool" sidebar_open 10000000 1
        ;;
    tarvenik-shots)
        # Settings are refused before anything is drawn, so without a display.
        for setting in "TARVENIK_SHOTS_FONT_PX= 17" "TARVENIK_SHOTS_FONT_PX=+17" "TARVENIK_SHOTS_FONT_PX=" \
            "TARVENIK_SHOTS_FONT_PX=17.0" "TARVENIK_SHOTS_FONT_SCALE=100" "TARVENIK_SHOTS_FONT_SCALE=0.01" \
            "TARVENIK_SHOTS_FONT_SCALE=" "TARVENIK_SHOTS_FONT_SCALE=1e0" "TARVENIK_SHOTS_FONT_SCALE= 1.3"; do
            expect 2 err "^usage: tarvenik-shots" env "$setting" "$tool" "$fx/shots" tour-pages
            grep -Fq "${setting%%=*}=${setting#*=} is not" "$dir/err" || report "$setting: $(head -c 400 "$dir/err")"
        done
        refused tarvenik-shots "$tool" ""
        refused tarvenik-shots "$tool" "$fx/shots" tour-pages ""
        no_display tarvenik-shots "$tool" "$fx/shots" tour-pages
        unreachable_display tarvenik-shots "${shots_env[@]}" "$tool" "$fx/shots" tour-pages
        [ ! -e "$fx/shots" ] || report "tarvenik-shots made OUTDIR without a display"
        full_output env QT_QPA_PLATFORM=offscreen "${shots_env[@]}" "$tool" "$fx/shots" tour-pages
        closed_output env QT_QPA_PLATFORM=offscreen "${shots_env[@]}" "$tool" "$fx/shots" tour-pages
        broken_pipe "$tool" --help
        ;;
    esac
done

# compare.sh refuses a run count it cannot use before it measures anything; scripts/ answer
# --help and refuse words they do not take, before they install or build anything.
compare=$here/compare.sh
expect 0 out "^usage: compare.sh" "$compare" --help
full_output "$compare" --help
closed_output "$compare" --help
for runs in abc 0 -1 1.5 1001 ""; do
    refused compare.sh "$compare" "$fx/tree" "$runs"
done
refused compare.sh "$compare"
refused compare.sh "$compare" ""
refused compare.sh "$compare" "$fx/tree" 3 stray
refused compare.sh "$compare" --no-such-option
fails_naming "$missing" "$compare" "$missing" 1
# A run in which one of the tools never gave a measurement fails, naming it, and one in which
# all did succeeds. ncdu and gdu are stand-ins here, so nothing is installed.
if [ -n "${bench:-}" ]; then
    mkdir -p "$fx/stand-ins"
    for stand_in in ncdu gdu; do printf '#!/bin/sh\necho 0\n' >"$fx/stand-ins/$stand_in"; done
    printf '#!/bin/bash\n[ "$1" = barewalk ] && exit 1\nexec "%s" "$@"\n' "$bench" >"$fx/stand-ins/failing-bench"
    chmod +x "$fx/stand-ins/"*
    PATH="$fx/stand-ins:$PATH" BENCH="$fx/stand-ins/failing-bench" timeout 120 "$compare" "$fx/tree" 1 \
        >"$dir/out" 2>"$dir/err"
    got=$?
    [ $got -eq 1 ] && grep -q "^compare.sh: no measurement of bare fts walk\$" "$dir/err" ||
        report "compare.sh with a failing tool: status $got; $(tail -c 400 "$dir/err")"
    PATH="$fx/stand-ins:$PATH" BENCH="$bench" timeout 120 "$compare" "$fx/tree" 1 >"$dir/out" 2>"$dir/err"
    got=$?
    [ $got -eq 0 ] && grep -q "^tarvenik parallel " "$dir/out" ||
        report "compare.sh: status $got; $(tail -c 400 "$dir/err")"
fi
for script in test setup shots; do
    path=$here/../scripts/$script
    expect 0 out "^usage: scripts/$script" "$path" --help
    full_output "$path" --help
    closed_output "$path" --help
    refused "scripts/$script" "$path" --no-such-option
done
refused scripts/test "$here/../scripts/test" stray
refused scripts/setup "$here/../scripts/setup" stray
refused scripts/shots "$here/../scripts/shots" ""
refused scripts/test env TEST_JOBS=lots "$here/../scripts/test"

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
