#!/usr/bin/env bash
# Compares the scanner with du, ncdu and gdu on one tree, warm: median wall and CPU
# (user + system) seconds over several runs, peak memory (/usr/bin/time), peak memory per entry (absolute and above the
# same tool's run on an empty folder), and whether each total equals du -sx --block-size=1.
# It also times reading the tree's stored scan back ("tarvenik load") and prints the ratios
# of load to parallel scan and of parallel scan to the bare parallel walk.
#
# Every tool stays on TREE's file system (du -x, ncdu -x, gdu -x, --one-file-system), as the
# scanner leaves out every mount point below the scanned folder, so TREE may be a mounted
# file system's root such as "/". gdu's own default list of ignored folders is cleared so it
# walks what du -x walks. On "/" the scanner also leaves out a few fixed places (/dev, /proc,
# /sys, …): where one of them is a plain folder of the root file system, du counts it and the
# scanner does not, and the last column shows the difference. The bare walks count a
# hard-linked file once per link, so where the tree has hard links their totals exceed du's.
#
# Usage: Benchmarks/compare.sh TREE [RUNS]
#   RUNS     runs per tool, interleaved round by round (default 5)
#   BENCH    path of tarvenik-bench (default: the newest build/*/Benchmarks/tarvenik-bench)
# Missing tools are installed with apt-get (sudo when not root); a package that is not
# available is reported and its tool skipped.
set -euo pipefail

usage="usage: compare.sh TREE [RUNS]
Compares our walks with du, ncdu, gdu and the bare reference walks on TREE (a folder),
RUNS times each (a whole number from 1 to 1000, default 5); BENCH may name tarvenik-bench."
refuse() { # problem
    printf 'compare.sh: %s\n%s\n' "$1" "$usage" >&2
    exit 2
}
case "${1:-}" in
-h | --help)
    { printf '%s\n' "$usage"; } 2>/dev/null || { echo "compare.sh: cannot write to standard output" >&2; exit 1; }
    exit 0
    ;;
-*) refuse "unknown option $1" ;;
esac
[ $# -ge 1 ] || refuse "no TREE"
[ $# -le 2 ] || refuse "unexpected word $3"
[ -n "$1" ] || refuse "an empty TREE"
tree=$1
runs=${2-5}
# A whole number in its range, written plainly: a run count that reads as nothing would leave
# every tool without a measurement.
[[ "$runs" =~ ^[1-9][0-9]{0,3}$ ]] && [ "$runs" -le 1000 ] || refuse "RUNS takes a whole number from 1 to 1000, not \"$runs\""
tree=${tree%/}
[ -n "$tree" ] || tree=/
if [ ! -d "$tree" ]; then
    echo "compare.sh: $tree is not a folder" >&2
    exit 1
fi

here=$(cd "$(dirname "$0")" && pwd)
bench=${BENCH:-$(ls -t "$here"/../build/*/Benchmarks/tarvenik-bench 2>/dev/null | head -n 1 || true)}
if [ -z "$bench" ] || [ ! -x "$bench" ]; then
    echo "compare.sh: tarvenik-bench not found; build it or set BENCH" >&2
    exit 1
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
apt_updated=0
install_package() { # package, command it provides
    command -v "$2" >/dev/null 2>&1 && return 0
    echo "installing $1…" >&2
    if ! DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "$1" >/dev/null 2>&1; then
        if [ $apt_updated -eq 0 ]; then
            $sudo apt-get update >/dev/null 2>&1 || true
            apt_updated=1
        fi
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "$1" >/dev/null 2>&1 || true
    fi
    if ! command -v "$2" >/dev/null 2>&1; then
        echo "$1 is not available: skipping $2" >&2
        return 1
    fi
}

if [ ! -x /usr/bin/time ]; then
    install_package time /usr/bin/time || {
        echo "compare.sh: /usr/bin/time is needed for peak memory" >&2
        exit 1
    }
fi
have_ncdu=1; install_package ncdu ncdu || have_ncdu=0
have_gdu=1; install_package gdu gdu || have_gdu=0
have_python=1; command -v python3 >/dev/null 2>&1 || have_python=0

# The script's own files (the stored scans among them) must not grow the tree while it is
# measured: take the temporary folder from outside the tree or from another file system.
tree_real=$(realpath "$tree")
tree_device=$(stat -c %d "$tree_real")
in_tree() { # folder
    local real
    real=$(realpath "$1") || return 1
    [ "$(stat -c %d "$real")" = "$tree_device" ] || return 1
    [ "$tree_real" = / ] && return 0
    case "$real/" in "$tree_real"/*) return 0 ;; esac
    return 1
}
work=""
for base in "${TMPDIR:-/tmp}" /dev/shm; do
    if [ -d "$base" ] && [ -w "$base" ] && ! in_tree "$base"; then
        work=$(mktemp -d -p "$base")
        break
    fi
done
if [ -z "$work" ]; then
    work=$(mktemp -d)
    echo "compare.sh: the temporary folder $work lies in the tree; totals include the script's own files" >&2
fi
trap 'rm -rf "$work"' EXIT
mkdir "$work/empty"

# Tools: name and command, with @ standing for the folder to scan and % for that folder's
# stored scan.
names=("du")
commands=("du -x -s @")
if [ $have_ncdu -eq 1 ]; then names+=("ncdu"); commands+=("ncdu -x -0 -o /dev/null @"); fi
if [ $have_gdu -eq 1 ]; then names+=("gdu"); commands+=("gdu -x --ignore-dirs= -n -p -s @"); fi
names+=("bare fts walk" "tarvenik fts" "bare parallel walk" "tarvenik parallel" "tarvenik load")
commands+=("$bench barewalk @ --one-file-system" "$bench scan @ --walk fts"
    "$bench bareparallel @ --one-file-system" "$bench scan @ --walk parallel" "$bench load % --no-tree")

# tarvenik-bench prints JSON lines; the summary is its first line, one object with plain
# numbers and strings. Prints the number under `key` in that line.
json_number() { # key, file
    head -n 1 "$2" | sed -n "s/.*\"$1\": \([0-9]*\)[,}].*/\1/p"
}
# The same for a string that holds no quote or backslash (the script's own paths).
json_text() { # key, file
    head -n 1 "$2" | sed -n "s/.*\"$1\": \"\([^\"\\]*\)\"[,}].*/\1/p"
}

# Stores a scan of `folder` once, as the app does after scanning, in a folder of its own;
# leaves the scan's JSON line in that folder's "saved" and prints the stored file's path.
store_scan() { # folder, cache folder
    mkdir -p "$2"
    "$bench" save "$1" --cache-dir "$2" >"$2/saved" 2>"$work/err" || {
        echo "compare.sh: storing the scan of $1 failed: $(tail -n 3 "$work/err")" >&2
        return 1
    }
    json_text cacheFile "$2/saved"
}

run_once() { # index, folder; prints "wall-nanoseconds peak-KiB cpu-seconds"
    local index=$1 folder=$2 start end status=0
    local -a argv
    read -r -a argv <<<"${commands[$index]}"
    for i in "${!argv[@]}"; do
        case "${argv[$i]}" in
        @) argv[i]=$folder ;;
        %)
            argv[i]=${stored[$folder]:-}
            [ -n "${argv[$i]}" ] || return 1
            ;;
        esac
    done
    start=$(date +%s%N)
    /usr/bin/time -f "%M %U %S" -o "$work/mem" "${argv[@]}" >"$work/out" 2>"$work/err" || status=$?
    end=$(date +%s%N)
    if [ $status -ne 0 ]; then
        # du exits with 1 when a file vanished or could not be read during the walk (a live
        # tree does that) yet still prints its total: such a run counts.
        if [ ! -s "$work/out" ]; then
            echo "${names[$index]} failed: $(tail -n 3 "$work/err")" >&2
            return 1
        fi
        echo "${names[$index]} exited with $status after printing its result: $(tail -n 1 "$work/err")" >&2
    fi
    cp "$work/out" "$work/last.$index"
    echo "$((end - start)) $(tail -n 1 "$work/mem" | awk '{ print $1, $2 + $3 }')"
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "tree: $tree" >&2
reference_total() { # du's total even when a file vanishes during the walk (du then exits with 1)
    { du -sx --block-size=1 "$tree" 2>/dev/null || true; } | cut -f1
}
declare -A stored
stored[$work/empty]=$(store_scan "$work/empty" "$work/cache-empty") || true
stored[$tree]=$(store_scan "$tree" "$work/cache-tree") || true
# The stored scan's total is compared with du right after it was written.
reference_stored=$(reference_total)
# The tree's entries, as our scan counts them (every node, the root included).
entries=$(json_number nodes "$work/cache-tree/saved" 2>/dev/null || true)
if [ -z "$entries" ]; then
    "$bench" scan "$tree" --nodes >"$work/nodes" 2>"$work/err" || {
        echo "compare.sh: the scan of $tree failed: $(tail -n 3 "$work/err")" >&2
        exit 1
    }
    entries=$(json_number nodes "$work/nodes")
fi

# Warm the caches once, then measure round by round so drift hits every tool alike.
for i in "${!names[@]}"; do run_once "$i" "$tree" >/dev/null || true; done
for i in "${!names[@]}"; do run_once "$i" "$work/empty" >"$work/empty.$i" || echo "0 0 0" >"$work/empty.$i"; done
for round in $(seq 1 "$runs"); do
    echo "round $round of $runs" >&2
    for i in "${!names[@]}"; do run_once "$i" "$tree" >>"$work/runs.$i" || true; done
done

# Totals, from runs that are not timed.
ncdu_total() {
    [ $have_python -eq 1 ] || { echo "n/a"; return; }
    { ncdu -x -0 -o - "$tree" 2>/dev/null || true; } | python3 -c '
import json, sys
data = json.load(sys.stdin)
seen, total, stack = set(), 0, [data[3]]
while stack:
    item = stack.pop()
    if isinstance(item, list):
        stack.extend(item)
        continue
    if item.get("hlnkc"):
        key = (item.get("dev"), item.get("ino"))
        if key in seen:
            continue
        seen.add(key)
    total += item.get("dsize", 0)
print(total)' 2>/dev/null || echo "n/a"
}
total_of() { # index
    case "${names[$1]}" in
    du) echo "$reference" ;;
    ncdu) ncdu_total ;;
    gdu) { gdu -x --ignore-dirs= -n -p -s --no-prefix "$tree" 2>/dev/null || true; } | awk 'NR == 1 { print $1 }' ;;
    "tarvenik load") json_number scannedBytes "$work/last.$1" ;;
    *) json_number bytes "$work/last.$1" ;; # our tools print JSON lines
    esac
}

# The tree may change while it is measured (a live "/" does): the totals are compared with du
# run next to them, here, just before the untimed runs of ncdu and gdu.
reference=$(reference_total)

printf '\n%-18s %9s %9s %9s %10s %9s %13s %14s %s\n' tool "median s" "min s" "cpu s" "peak MiB" "B/entry" "B/entry>empty" total "= du -x -B1"
declare -A medians
failed=()
for i in "${!names[@]}"; do
    if [ ! -s "$work/runs.$i" ]; then
        printf '%-18s failed\n' "${names[$i]}"
        failed+=("${names[$i]}")
        continue
    fi
    med=$(cut -d' ' -f1 "$work/runs.$i" | median)
    medians[${names[$i]}]=$med
    min=$(cut -d' ' -f1 "$work/runs.$i" | sort -n | head -n 1)
    cpu=$(cut -d' ' -f3 "$work/runs.$i" | median)
    peak=$(cut -d' ' -f2 "$work/runs.$i" | median)
    empty=$(cut -d' ' -f2 "$work/empty.$i")
    total=$(total_of "$i")
    against=$reference
    [ "${names[$i]}" = "tarvenik load" ] && against=$reference_stored
    if [ "${names[$i]}" = du ]; then
        same=reference
    elif [ "$total" = "$against" ]; then
        same=yes
    elif [[ "$total" =~ ^[0-9]+$ ]]; then
        same=$(awk -v d="$((total - against))" 'BEGIN {
            if (d < 1048576 && d > -1048576) printf "no (%+d B)", d; else printf "no (%+.1f MiB)", d / 1048576 }')
    else
        same=no
    fi
    awk -v n="${names[$i]}" -v med="$med" -v min="$min" -v cpu="$cpu" -v peak="$peak" -v empty="$empty" -v e="$entries" \
        -v total="$total" -v same="$same" 'BEGIN {
        printf "%-18s %9.3f %9.3f %9.2f %10.1f %9.1f %13.1f %14s %s\n", n, med / 1e9, min / 1e9, cpu, peak / 1024,
            peak * 1024 / e, (peak - empty) * 1024 / e, total, same }'
done
echo
ratio() { # numerator tool, denominator tool, label[, note]
    local a=${medians[$1]:-} b=${medians[$2]:-}
    [ -n "$a" ] && [ -n "$b" ] || return 0
    awk -v a="$a" -v b="$b" -v label="$3" -v note="${4:-}" 'BEGIN { if (b > 0) printf "%s: %.2f%s\n", label, a / b, note }'
}
ratio "tarvenik load" "tarvenik parallel" "stored-scan load / parallel scan"
ratio "tarvenik parallel" "bare parallel walk" "parallel scan / bare parallel walk" " (goal ≤ 1.15)"
echo "entries: $entries; du -sx --block-size=1: $reference; runs per tool: $runs (warm)"
if [ "$reference_stored" != "$reference" ]; then
    echo "the tree changed during the runs: du -sx --block-size=1 when the stored scan was written," \
        "the load row's reference: $reference_stored ($(awk -v d="$((reference_stored - reference))" \
            'BEGIN { printf "%+d B", d }'))"
fi
# A comparison with a tool that never ran is no comparison: the table stays, the status says so.
if [ ${#failed[@]} -gt 0 ]; then
    echo "compare.sh: no measurement of $(IFS=,; echo "${failed[*]}" | sed 's/,/, /g')" >&2
    exit 1
fi
