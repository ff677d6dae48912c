#!/usr/bin/env bash
# Compares the scanner with du, ncdu and gdu on one tree, warm: median wall and CPU
# (user + system) seconds over several runs, peak memory (/usr/bin/time), peak memory per entry (absolute and above the
# same tool's run on an empty folder), and whether each total equals du -s --block-size=1.
#
# Usage: Benchmarks/compare.sh TREE [RUNS]
#   RUNS     runs per tool, interleaved round by round (default 5)
#   BENCH    path of tarvenik-bench (default: the newest build/*/Benchmarks/tarvenik-bench)
# Missing tools are installed with apt-get (sudo when not root); a package that is not
# available is reported and its tool skipped.
set -euo pipefail

tree=${1:?usage: compare.sh TREE [RUNS]}
runs=${2:-5}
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

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/empty"

# Tools: name and command, with @ standing for the folder to scan.
names=("du")
commands=("du -s @")
if [ $have_ncdu -eq 1 ]; then names+=("ncdu"); commands+=("ncdu -0 -o /dev/null @"); fi
if [ $have_gdu -eq 1 ]; then names+=("gdu"); commands+=("gdu -n -p -s @"); fi
names+=("bare fts walk" "tarvenik fts" "bare parallel walk" "tarvenik parallel")
commands+=("$bench barewalk @" "$bench scan @ --walk fts" "$bench bareparallel @" "$bench scan @ --walk parallel")

run_once() { # index, folder; prints "wall-nanoseconds peak-KiB cpu-seconds"
    local index=$1 folder=$2 start end
    local -a argv
    read -r -a argv <<<"${commands[$index]}"
    for i in "${!argv[@]}"; do [ "${argv[$i]}" = "@" ] && argv[$i]=$folder; done
    start=$(date +%s%N)
    /usr/bin/time -f "%M %U %S" -o "$work/mem" "${argv[@]}" >"$work/out" 2>"$work/err" || {
        echo "${names[$index]} failed: $(tail -n 3 "$work/err")" >&2
        return 1
    }
    end=$(date +%s%N)
    cp "$work/out" "$work/last.$index"
    echo "$((end - start)) $(tail -n 1 "$work/mem" | awk '{ print $1, $2 + $3 }')"
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "tree: $tree" >&2
reference=$(du -s --block-size=1 "$tree" | cut -f1)
# The tree's entries, as our scan counts them (every node, the root included).
entries=$("$bench" scan "$tree" | sed -n 's/.*"nodes": \([0-9]*\).*/\1/p')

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
    ncdu -0 -o - "$tree" 2>/dev/null | python3 -c '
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
print(total)'
}
total_of() { # index
    case "${names[$1]}" in
    du) echo "$reference" ;;
    ncdu) ncdu_total ;;
    gdu) gdu -n -p -s --no-prefix "$tree" 2>/dev/null | awk '{ print $1; exit }' ;;
    *) sed -n 's/.*"bytes": \([0-9]*\).*/\1/p' "$work/last.$1" ;; # our tools print JSON
    esac
}

printf '\n%-18s %9s %9s %9s %10s %9s %13s %14s %s\n' tool "median s" "min s" "cpu s" "peak MiB" "B/entry" "B/entry>empty" total "= du -B1"
for i in "${!names[@]}"; do
    [ -s "$work/runs.$i" ] || { printf '%-18s failed\n' "${names[$i]}"; continue; }
    med=$(cut -d' ' -f1 "$work/runs.$i" | median)
    min=$(cut -d' ' -f1 "$work/runs.$i" | sort -n | head -n 1)
    cpu=$(cut -d' ' -f3 "$work/runs.$i" | median)
    peak=$(cut -d' ' -f2 "$work/runs.$i" | median)
    empty=$(cut -d' ' -f2 "$work/empty.$i")
    total=$(total_of "$i")
    same=no
    [ "$total" = "$reference" ] && same=yes
    [ "${names[$i]}" = du ] && same=reference
    awk -v n="${names[$i]}" -v med="$med" -v min="$min" -v cpu="$cpu" -v peak="$peak" -v empty="$empty" -v e="$entries" \
        -v total="$total" -v same="$same" 'BEGIN {
        printf "%-18s %9.3f %9.3f %9.2f %10.1f %9.1f %13.1f %14s %s\n", n, med / 1e9, min / 1e9, cpu, peak / 1024,
            peak * 1024 / e, (peak - empty) * 1024 / e, total, same }'
done
echo
echo "entries: $entries; du -s --block-size=1: $reference; runs per tool: $runs (warm)"
