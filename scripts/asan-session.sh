#!/usr/bin/env bash
# The real program, built with AddressSanitizer and UndefinedBehaviorSanitizer,
# through one scripted session on a private Xvfb display with a window
# manager, driven from outside with xdotool as a user would drive it: files
# added through the open-file dialog by typed names, "ExifTag Correct" with
# the boxes a broken file brings, Check of a good file and of the broken one,
# then Escape. It fails on any sanitizer report, on a window that does not
# come, on an exit status other than 0, and when the files do not hold what
# they must afterwards. Every wait is for a window to come or go, never a
# fixed time.
#
# Usage: scripts/asan-session.sh [BUILD-DIR]    (default: build-asan, made by
#        test.sh with -DQUORVALE_SANITIZE=ON)
set -euo pipefail
name=asan-session.sh
source "$(dirname "$0")/session.sh"
cd "$(dirname "$0")/.."
build=$PWD/${1:-build-asan}
program=$build/quorvale
[ -x "$program" ] || { echo "asan-session.sh: no $program (build it with -DQUORVALE_SANITIZE=ON)" >&2; exit 1; }

files=$tmp/files
mkdir "$files"
"$build/tests/quorvale_session_files" "$files"

start_session

# Any report ends the program with a status of its own; leaks are looked for
# at exit. The open-file dialog starts in the folder of the files.
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:exitcode=86
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
(cd "$files" && exec env -u QT_QPA_PLATFORM LANG=C.UTF-8 "$program") >"$tmp/program.log" 2>&1 &
pid=$!

visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null || true; }

# The id of a window whose title matches $1 (letter case aside, as xdotool
# matches), other than the main dialog, once it shows. A sanitized program
# starts slowly on a busy machine: up to three minutes.
wait_for() {
    local id
    for _ in $(seq 1800); do
        kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for \"$1\""
        id=$(visible "$1" | grep -vx "${main:-none}" | head -n1)
        if [ -n "$id" ]; then echo "$id"; return; fi
        sleep 0.1
    done
    fail "no window \"$1\" within 180 s"
}

wait_gone() {
    for _ in $(seq 600); do
        visible . | grep -qx "$1" || return 0
        sleep 0.1
    done
    fail "window $1 did not close within 60 s"
}

press() {  # window key...
    local id=$1
    shift
    xdotool windowactivate --sync "$id" >/dev/null 2>&1 || xdotool windowfocus --sync "$id"
    xdotool key --clearmodifiers "$@"
}

# A box titled $1 is dismissed with Enter.
dismiss() {
    local id
    id=$(wait_for "$1")
    echo "box: $(xdotool getwindowname "$id")"
    press "$id" Return
    wait_gone "$id"
}

main=$(wait_for '^Quorvale$')
echo "main dialog: window $main"

# "Add File " has the focus at start: the open-file dialog, three names typed.
press "$main" Return
dialog=$(wait_for '^Open$')
xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || true
xdotool type --delay 10 '"a.jpg" "b.jpg" "broken.jpg"'
xdotool key Return
wait_gone "$dialog"

# "ExifTag Correct" (Tab: Check is still disabled): a.jpg is corrected,
# b.jpg needs nothing, broken.jpg brings the decoder's two boxes.
press "$main" Tab Return
dismiss '^JPEG Fatal Error$'
dismiss '^Error$'
dismiss '^quorvale$'   # "Finish Correcting!"

# Check of the first item, then of the last (the broken file): a click in the
# list gives it the focus, Home or End selects, Shift+Tab twice reaches Check.
list_x=$(( $(xdotool getwindowgeometry --shell "$main" | sed -n 's/^WIDTH=//p') * 35 / 100 ))
list_y=$(( $(xdotool getwindowgeometry --shell "$main" | sed -n 's/^HEIGHT=//p') * 70 / 100 ))
xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
xdotool mousemove --window "$main" "$list_x" "$list_y" click 1
press "$main" Home shift+Tab shift+Tab Return
dismiss '^quorvale$'   # the Check report
xdotool mousemove --window "$main" "$list_x" "$list_y" click 1
press "$main" End shift+Tab shift+Tab Return
dismiss '^JPEG Fatal Error$'
dismiss '^Error$'
dismiss '^quorvale$'

# Escape ends the dialog and the program.
press "$main" Escape
ends_within 60 "$pid" || fail "the program did not end on Escape"
status=0
wait "$pid" || status=$?
pid=
if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: (Address|Leak|UndefinedBehavior)Sanitizer' \
        "$tmp/program.log"; then
    fail "a sanitizer report"
fi
[ "$status" = 0 ] || fail "the program ended with status $status"

for f in a.jpg b.jpg broken.jpg; do
    cmp -s "$files/$f" "$files/$f.expected" || fail "$f does not hold what it must after the session"
done
echo "asan-session: the sanitized program ran the session and ended with status 0, no report; a.jpg corrected, b.jpg and broken.jpg unchanged"
