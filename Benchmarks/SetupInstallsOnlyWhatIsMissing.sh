#!/bin/bash
# scripts/setup on a machine that has every package calls neither apt-get nor sudo: both are
# stubs on PATH that fail and leave a mark when called. With one package reported missing (a
# dpkg-query stub), the same stubs are called: the check above is not vacuous.
# Argument: the path of scripts/setup.
set -u
setup=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/stubs" "$dir/missing"
for tool in apt-get sudo; do
    printf '#!/bin/sh\necho "%s $*" >>"%s/called"\nexit 1\n' "$tool" "$dir" >"$dir/stubs/$tool"
    chmod +x "$dir/stubs/$tool"
done
# A user that is not root, so the set-up would ask sudo.
printf '#!/bin/sh\n[ "$1" = -u ] && { echo 1000; exit 0; }\nexec /usr/bin/id "$@"\n' >"$dir/stubs/id"
chmod +x "$dir/stubs/id"
fail=0

PATH="$dir/stubs:$PATH" "$setup" >"$dir/out" 2>&1
status=$?
if [ $status -ne 0 ] || [ -e "$dir/called" ]; then
    echo "scripts/setup with nothing missing: status $status; called: $(cat "$dir/called" 2>/dev/null)"
    cat "$dir/out"
    for p in $(sed -n 's/^Installing: //p' "$dir/out"); do
        echo "$p: $(dpkg-query -W -f='${Status}' "$p" 2>&1)"
    done
    fail=1
fi
[ ! -s "$dir/out" ] || { echo "scripts/setup with nothing missing printed: $(cat "$dir/out")"; fail=1; }

rm -f "$dir/called"
printf '#!/bin/sh\ncase "$*" in *ccache*) echo "unknown ok not-installed" ;; *) echo "install ok installed" ;; esac\n' \
    >"$dir/missing/dpkg-query"
chmod +x "$dir/missing/dpkg-query"
PATH="$dir/missing:$dir/stubs:$PATH" "$setup" >"$dir/out" 2>&1 && { echo "a failed apt-get passed"; fail=1; }
grep -q "^Installing: ccache$" "$dir/out" || { echo "the missing package is not named: $(cat "$dir/out")"; fail=1; }
grep -q "^sudo apt-get update" "$dir/called" 2>/dev/null || { echo "a missing package called no apt-get"; fail=1; }
exit $fail
