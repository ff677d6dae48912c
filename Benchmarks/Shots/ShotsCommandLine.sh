#!/bin/bash
# The screenshot tool never reports success for pictures it did not write, and never aborts:
# OUTDIR that is a file or a folder it may not write, and a $HOME where it cannot make its
# temporary home, end with status 1 and a message naming the path; a bad argument or setting
# with the usage and status 2. The unwritable cases run as uid 65534 (root writes anywhere).
# Argument: the tool's path.
set -u
tool=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
chmod 755 "$dir"
fail=0
report() { echo "FAIL: $*"; fail=1; }
export QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY

# expect STATUS PATTERN [--as-nobody] [VARIABLE=VALUE…] -- ARGUMENT…: the tool ends with STATUS,
# its standard error holds PATTERN, and it never says all went well when it did not.
expect() {
    local status=$1 pattern=$2 got
    shift 2
    local as=()
    if [ "$1" = --as-nobody ]; then
        as=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
        shift
    fi
    local settings=()
    while [ "$1" != -- ]; do
        settings+=("$1")
        shift
    done
    shift
    env "${settings[@]}" "${as[@]}" "$tool" "$@" >"$dir/out" 2>"$dir/err"
    got=$?
    if [ "$got" -ne "$status" ]; then
        report "${settings[*]} $*: status $got, not $status; $(head -c 400 "$dir/err")"
    elif ! grep -Eq -- "$pattern" "$dir/err"; then
        report "${settings[*]} $*: no \"$pattern\" on stderr: $(head -c 400 "$dir/err")"
    elif [ "$status" -ne 0 ] && grep -q "no text cut" "$dir/out"; then
        report "${settings[*]} $*: failed but printed the check's success"
    fi
}

# A home, a runtime folder and an output folder of uid 65534's own; a folder and a home it may
# not write.
mkdir -m 700 "$dir/home" "$dir/runtime" "$dir/out-nobody"
chown 65534:65534 "$dir/home" "$dir/runtime" "$dir/out-nobody"
mkdir -m 755 "$dir/locked" "$dir/locked-home"
touch "$dir/a-file"
nobody=(--as-nobody HOME="$dir/home" XDG_RUNTIME_DIR="$dir/runtime")
own=(HOME="$dir/root-home" XDG_RUNTIME_DIR="$dir/runtime-root")
mkdir -m 700 "$dir/root-home" "$dir/runtime-root"

# Refused arguments and settings: the usage, status 2.
expect 2 "^usage: tarvenik-shots" "${own[@]}" --
expect 2 "^usage: tarvenik-shots" "${own[@]}" -- --no-such-option "$dir/shots"
expect 2 "^usage: tarvenik-shots" "${own[@]}" -- "$dir/shots" --check
expect 2 "TARVENIK_SHOTS_FONT_PX=abc.*" "${own[@]}" TARVENIK_SHOTS_FONT_PX=abc -- "$dir/shots" tour-pages
expect 2 "TARVENIK_SHOTS_FONT_PX=0 " "${own[@]}" TARVENIK_SHOTS_FONT_PX=0 -- "$dir/shots" tour-pages
expect 2 "TARVENIK_SHOTS_FONT_SCALE=-1 " "${own[@]}" TARVENIK_SHOTS_FONT_SCALE=-1 -- "$dir/shots" tour-pages
expect 2 "together" "${own[@]}" TARVENIK_SHOTS_FONT_PX=17 TARVENIK_SHOTS_FONT_SCALE=1.3 -- "$dir/shots" tour
grep -q "^usage: tarvenik-shots" "$dir/err" || report "a bad setting without the usage"
# A family that is not installed would quietly become fontconfig's default.
expect 2 "TARVENIK_SHOTS_FONT_FAMILY=No Such Family: no font family" "${own[@]}" \
    TARVENIK_SHOTS_FONT_FAMILY="No Such Family" -- "$dir/shots" tour-pages
expect 2 "TARVENIK_SHOTS_FONT_FAMILY is empty" "${own[@]}" TARVENIK_SHOTS_FONT_FAMILY= -- "$dir/shots" tour

# Outputs it cannot write: status 1 and the path named, nothing claimed.
expect 1 "cannot write $dir/a-file" "${own[@]}" -- --check "$dir/a-file" tour-pages
expect 1 "cannot write $dir/a-file/shots" "${own[@]}" -- --check "$dir/a-file/shots" tour-pages
expect 1 "cannot write $dir/locked" "${nobody[@]}" -- --check "$dir/locked" tour-pages
expect 1 "cannot write $dir/locked-home/.cache" --as-nobody HOME="$dir/locked-home" \
    XDG_RUNTIME_DIR="$dir/runtime" -- --check "$dir/out-nobody" tour-pages
[ -z "$(ls -A "$dir/locked")" ] || report "wrote into the locked folder: $(ls -A "$dir/locked")"

# Where it can write, it does, and says so.
expect 0 "" "${nobody[@]}" -- --check "$dir/out-nobody" tour-pages
[ -s "$dir/out-nobody/tour-page-1.png" ] || report "no tour-page-1.png in a folder it may write"
grep -q "no text cut" "$dir/out" || report "the check's summary is missing: $(head -c 400 "$dir/out")"
# A family given in another case is the installed one, and the summary names it.
expect 0 "" "${own[@]}" TARVENIK_SHOTS_FONT_FAMILY="dejavu sans" -- --check "$dir/out-family" tour-pages
grep -q "(DejaVu Sans, ratio" "$dir/out" || report "the summary does not name the family: $(head -c 400 "$dir/out")"

exit $fail
