# Sourced by the scripts that drive the real program from outside: a
# temporary folder ($tmp) and the processes ($pid of the program, $wm,
# $xvfb) ended and removed on exit, fail() that says why with what the
# program printed ($tmp/program.log), and start_session, which starts a
# private Xvfb display and a window manager on it. Set $name first.
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

tmp=$(mktemp -d)
xvfb=
wm=
pid=
cleanup() {
    for p in $pid $wm $xvfb; do kill "$p" 2>/dev/null || true; done
    rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
    echo "$name: $*" >&2
    if [ -s "$tmp/program.log" ]; then echo "--- the program said:" >&2; cat "$tmp/program.log" >&2; fi
    exit 1
}

# A window manager, so that a window can be activated and given the keys.
# The program is to start only once the manager runs: a window mapped while
# it is still starting up can be left unmapped for good.
start_session() {
    start_xvfb "$tmp" || fail "no display"
    openbox --sm-disable --startup "touch $tmp/wm-ready" >"$tmp/wm.log" 2>&1 &
    wm=$!
    for _ in $(seq 600); do
        [ -e "$tmp/wm-ready" ] && return 0
        kill -0 "$wm" 2>/dev/null || fail "the window manager ended: $(cat "$tmp/wm.log")"
        sleep 0.1
    done
    fail "the window manager did not start within 60 s"
}
