#!/bin/bash
# Whether the files of one library call each other in a circle: file A uses
# a function or object file B defines, and B (or a file B uses) uses A. The
# objects' own symbol tables are the truth here, whatever the headers say.
# Usage: scripts/file-circles.sh OBJECT...    Exit 1 and the circle when there is one.
set -euo pipefail
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
i=0
for object in "$@"; do
    i=$((i + 1))
    name=$(basename "$object" .o)
    echo "$name" > "$tmp/$i.name"
    nm --defined-only "$object" | awk '$2 ~ /^[TWDBR]$/ {print $3}' | sort -u > "$tmp/$i.def"
    nm --undefined-only "$object" | awk '{print $NF}' | sort -u > "$tmp/$i.use"
done
pairs=$tmp/pairs
: > "$pairs"
for a in $(seq 1 "$i"); do
    echo "$(cat "$tmp/$a.name") $(cat "$tmp/$a.name")" >> "$pairs"
    for b in $(seq 1 "$i"); do
        [ "$a" = "$b" ] && continue
        if comm -12 "$tmp/$a.use" "$tmp/$b.def" | grep -q .; then
            echo "$(cat "$tmp/$a.name") $(cat "$tmp/$b.name")" >> "$pairs"
        fi
    done
done
if ! tsort "$pairs" > /dev/null 2> "$tmp/loop"; then
    echo "files that call each other in a circle:" >&2
    grep -v "input contains a loop" "$tmp/loop" | sed 's/^tsort: /  /' >&2
    exit 1
fi
echo "no circle among $i files"
