#!/bin/bash
# tarvenik-bench cleanup takes the running user's home from $HOME, as the program does: the
# same folder outside /home gives a home's installers only when it is $HOME.
set -eu
bench=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/me/Downloads" "$dir/me/app/node_modules/x"
head -c 2000000 /dev/urandom > "$dir/me/Downloads/tool.deb"
head -c 2000000 /dev/urandom > "$dir/me/app/node_modules/x/blob"

as_home=$(HOME="$dir/me" "$bench" cleanup "$dir/me")
not_home=$(HOME="$dir/elsewhere" "$bench" cleanup "$dir/me")

fail=0
# One JSON line per category ("category", "totalSize", "items"), then one per item ("category",
# "size", "path").
category() { grep -q "^{\"category\": \"builtin.$1\", \"totalSize\": "; }
category installers <<<"$as_home" || { echo "no installers with HOME=$dir/me:"; echo "$as_home"; fail=1; }
grep -q '"category": "builtin.installers", "size": [0-9]*, "path": ".*/tool.deb"}$' <<<"$as_home" ||
    { echo "tool.deb not offered"; fail=1; }
category installers <<<"$not_home" && { echo "installers outside a home:"; echo "$not_home"; fail=1; }
category nodeModules <<<"$not_home" || { echo "node_modules missing without a home:"; echo "$not_home"; fail=1; }
exit $fail
