#!/usr/bin/env bash
# quorvale-cli correcting files while another program is at work on them:
# rewriting them in place with another frame (same inode, same length),
# cutting them to nothing and writing them again, replacing them by a new
# file renamed over them. After ROUNDS runs of `correct -r` every file must
# be whole: one of the two frames, with its stale sizes or its own frame's,
# of its length. Any other (sizes worked out for a frame it no longer holds,
# a file lengthened by a write into it) fails.
#
# Usage: scripts/race-stress.sh [BUILD-DIR [ROUNDS [FILES]]]   (default: build 150 40)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$PWD/${1:-build}
rounds=${2:-150}
count=${3:-40}
cli=$build/quorvale-cli
tool=$build/tests/quorvale_session_files
for f in "$cli" "$tool"; do
    [ -x "$f" ] || { echo "race-stress.sh: no $f" >&2; exit 1; }
done

tmp=$(mktemp -d)
racer=
cleanup() {
    [ -n "$racer" ] && kill "$racer" 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

files=$tmp/files
mkdir "$files"
"$tool" --race-write "$files" "$count"
"$tool" --race "$files" >"$tmp/racer.log" &
racer=$!

corrected=0 failed=0
for _ in $(seq "$rounds"); do
    # Exit 1 for files found changed (run again): expected here.
    "$cli" correct -r "$files" >"$tmp/out" 2>"$tmp/err" || true
    corrected=$((corrected + $(grep -c '^corrected' "$tmp/out" || true)))
    failed=$((failed + $(grep -c '^failed' "$tmp/out" || true)))
    if grep -v 'changed since it was measured' "$tmp/out" | grep -q '^failed'; then
        echo "race-stress.sh: a failure other than a changed file:" >&2
        grep '^failed' "$tmp/out" >&2
        exit 1
    fi
done
touch "$files/stop"
wait "$racer"
racer=
echo "race-stress.sh: $rounds runs over $count files: $corrected corrected, $failed found changed; the racer made $(cut -d' ' -f1 "$tmp/racer.log") changes"
"$tool" --race-verify "$files"
