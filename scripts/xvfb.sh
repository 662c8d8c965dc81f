# Sourced by the scripts that need a display: start_xvfb FOLDER starts a
# private Xvfb on a free display (it writes the number it picked), exports
# DISPLAY and sets xvfb to its process id, for the caller to end;
# ends_within SECONDS PID waits for a program started on it to end.
start_xvfb() {
    local folder=$1
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$folder/display" 2>"$folder/xvfb.log" &
    xvfb=$!
    for _ in $(seq 100); do
        [ -s "$folder/display" ] && break
        sleep 0.1
    done
    if [ ! -s "$folder/display" ]; then
        echo "Xvfb did not start: $(cat "$folder/xvfb.log")" >&2
        return 1
    fi
    DISPLAY=:$(cat "$folder/display")
    export DISPLAY
}

ends_within() {
    local seconds=$1 pid=$2
    for _ in $(seq $((seconds * 10))); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    ! kill -0 "$pid" 2>/dev/null
}
