#!/usr/bin/env bash
# The real program over a hundred thousand files, on a private Xvfb display
# with a window manager, driven from outside with xdotool as a user would:
# the folder given on the command line, "ExifTag Correct", the window seen
# repainting while the run goes on, Escape to stop it, then the run again to
# the end and "Finish Correcting!". After the stop every file must be either
# untouched or corrected whole; after the second run all corrected.
#
# Usage: scripts/long-run-session.sh [BUILD-DIR [COUNT]]   (default: build 100000)
set -euo pipefail
name=long-run-session.sh
source "$(dirname "$0")/session.sh"
cd "$(dirname "$0")/.."
build=$PWD/${1:-build}
count=${2:-100000}
program=$build/quorvale
tool=$build/tests/quorvale_session_files
[ -x "$program" ] || { echo "long-run-session.sh: no $program" >&2; exit 1; }

files=$tmp/files
mkdir "$files"
"$tool" --many "$files" "$count"

start_session

env -u QT_QPA_PLATFORM LANG=C.UTF-8 "$program" "$files" >"$tmp/program.log" 2>&1 &
pid=$!

visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null || true; }
alive() { kill -0 "$pid" 2>/dev/null || fail "the program ended: $1"; }
# A picture of the main window, to see whether it has been drawn anew.
picture() { xwd -silent -id "$main" | md5sum | cut -d' ' -f1; }

main=
for _ in $(seq 1200); do
    alive "before its window showed"
    main=$(visible '^Quorvale$' | head -n1)
    [ -n "$main" ] && break
    sleep 0.1
done
[ -n "$main" ] || fail "no main window within 120 s"
echo "main dialog: window $main, $count files listed"

press() {
    xdotool windowactivate --sync "$main" >/dev/null 2>&1 || xdotool windowfocus --sync "$main"
    xdotool key --clearmodifiers "$@"
}

# "Add File " has the focus; Tab reaches "ExifTag Correct".
press Tab Return
# The window goes on being drawn anew while the run goes on.
changes=0
last=$(picture)
for _ in $(seq 40); do
    sleep 0.25
    alive "during the first run"
    now=$(picture)
    [ "$now" != "$last" ] && changes=$((changes + 1))
    last=$now
    [ "$changes" -ge 3 ] && break
done
[ "$changes" -ge 3 ] || fail "the window was not drawn anew while the run went on"
press Escape
# Stopped: the window stays as it is.
for _ in $(seq 120); do
    sleep 0.5
    alive "after Escape (it must stop the run, not the program)"
    now=$(picture)
    [ "$now" = "$last" ] && break
    last=$now
done
result=$("$tool" --verify "$files") || fail "after the stop: $result"
echo "after the stop: $result"
case $result in
    "0 untouched,"*|*" 0 corrected,"*) fail "the stop did not come in the middle of the run: $result" ;;
esac

# Again, to the end: "Finish Correcting!" is the box owned by the dialog.
press Return
box=
for _ in $(seq 1800); do
    alive "during the second run"
    box=$(visible "^quorvale\$" | grep -vx "$main" | head -n1 || true)
    [ -n "$box" ] && break
    sleep 0.1
done
[ -n "$box" ] || fail "no \"Finish Correcting!\" within 180 s"
xdotool windowactivate --sync "$box" >/dev/null 2>&1 || true
xdotool key Return
result=$("$tool" --verify "$files") || fail "after the second run: $result"
echo "after the second run: $result"
[ "$result" = "0 untouched, $count corrected, 0 other" ] || fail "not all corrected: $result"

press Escape
ends_within 60 "$pid" || fail "the program did not end on Escape"
status=0
wait "$pid" || status=$?
pid=
[ "$status" = 0 ] || fail "the program ended with status $status"
echo "long-run-session: $count files, stopped part-way with every file whole, then all corrected"
