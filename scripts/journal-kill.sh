#!/usr/bin/env bash
# quorvale-cli correct --journal over twenty thousand files, killed with
# SIGKILL part-way (no handler runs: whatever was in flight stays as it
# was), then undo over its journal: every file must be byte for byte what it
# was before the run. Then the whole run, and undo again. The flush at the end
# of a run is left out (--no-sync): a kill does not need it, and on a shared
# machine a syncfs waits for every other program's writes.
#
# Usage: scripts/journal-kill.sh [BUILD-DIR [COUNT]]   (default: build 20000)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$PWD/${1:-build}
count=${2:-20000}
cli=$build/quorvale-cli
tool=$build/tests/quorvale_session_files
for p in "$cli" "$tool"; do
  [ -x "$p" ] || { echo "journal-kill.sh: no $p" >&2; exit 1; }
done
tmp=$(mktemp -d "${TMPDIR:-/tmp}/journal-kill-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
fail() { echo "journal-kill.sh: $*" >&2; exit 1; }

"$tool" --many "$tmp/files" "$count"
cp -a "$tmp/files" "$tmp/before"

# Killed once a few hundred records are in: the kill lands wherever the
# workers are then, between a record and its values as likely as anywhere.
"$cli" correct -q -r --jobs 8 --journal "$tmp/run.jsonl" "$tmp/files" &
pid=$!
for _ in $(seq 6000); do
  [ -f "$tmp/run.jsonl" ] && [ "$(wc -l <"$tmp/run.jsonl")" -gt $((count / 20)) ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.01
done
kill -KILL "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
records=$(($(wc -l <"$tmp/run.jsonl") - 1))
changed=$(diff -rq "$tmp/before" "$tmp/files" | wc -l || true)
[ "$records" -ge "$changed" ] || fail "$changed files written, $records records"
echo "killed: $changed files written, $records records"

"$cli" undo -q --no-sync "$tmp/run.jsonl" || fail "undo after the kill ended with $?"
diff -rq "$tmp/before" "$tmp/files" >/dev/null || fail "files differ from before the run after undo"

"$cli" correct -q -r --no-sync --jobs 8 --journal "$tmp/all.jsonl" "$tmp/files" || fail "the whole run ended with $?"
"$cli" undo -q --no-sync "$tmp/all.jsonl" || fail "undo of the whole run ended with $?"
diff -rq "$tmp/before" "$tmp/files" >/dev/null || fail "files differ from before the whole run after undo"
echo "journal-kill.sh: $count files put back byte for byte, after a kill and after a whole run"
