#!/bin/bash
# The command line of every tool (and of the program), without a display: --help prints the
# usage on standard output with status 0; an unknown option is refused with the usage on
# standard error and status 2 (tarvenik-bench: every command's own, with that command's
# usage); tarvenik-maketree writes nothing into a folder that is not empty; tarvenik answers
# --version; and tarvenik with Qt's own -platform option still starts.
# Arguments: the project version, then the tools' paths.
set -u
version=$1
shift
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM DBUS_SESSION_BUS_ADDRESS
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
fail=0
report() { echo "$*"; fail=1; }

# expect STATUS STREAM PATTERN COMMAND…: the command ends with STATUS and its STREAM (out or err)
# holds PATTERN (extended regular expression), the other stream nothing.
expect() {
    local status=$1 stream=$2 pattern=$3 got
    shift 3
    "$@" >"$dir/out" 2>"$dir/err"
    got=$?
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
        tarvenik=$tool
        ;;
    tarvenik-bench)
        expect 2 err "^usage: tarvenik-bench" "$tool" no-such-command
        for command in $("$tool" --help | sed -n 's/^  \([a-z]*\) .*/\1/p'); do
            expect 0 out "^usage: tarvenik-bench $command" "$tool" "$command" --help
            expect 2 err "^usage: tarvenik-bench $command" "$tool" "$command" . --no-such-option
        done
        expect 2 err "--threads needs a value" "$tool" scan . --threads
        ;;
    tarvenik-maketree)
        mkdir -p "$dir/full/inside"
        echo kept >"$dir/full/file"
        before=$(cd "$dir/full" && find . | sort)
        "$tool" "$dir/full" --entries 50 >/dev/null 2>"$dir/err" && report "maketree into a full folder succeeded"
        grep -q "not empty" "$dir/err" || report "maketree into a full folder: $(cat "$dir/err")"
        [ "$(cd "$dir/full" && find . | sort)" = "$before" ] || report "maketree wrote into a full folder"
        expect 0 out '^\{"root": ".*/new", "entries": 50, ' "$tool" "$dir/new" --entries 50
        mkdir "$dir/empty"
        expect 0 out '"entries": 20,' "$tool" --entries 20 "$dir/empty"
        expect 2 err "--entries takes a number" "$tool" "$dir/other" --entries lots
        [ ! -e "$dir/other" ] || report "maketree made a folder despite a bad --entries"
        rm -rf "$dir/full" "$dir/new" "$dir/empty"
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
        [ -n "$(find "$XDG_RUNTIME_DIR" -type s 2>/dev/null)" ] && break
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
