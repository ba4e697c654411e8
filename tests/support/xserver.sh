# xserver: the one way our test scripts start an X server. Sourced.
#
# Xvfb picks a free display number itself and writes it to a descriptor (-displayfd), so
# scripts started at the same time never race for a number.
#
# start_xvfb GEOMETRY FOLDER [Xvfb option...]: starts Xvfb with one screen of GEOMETRY
# (e.g. 1024x768x24), keeping its log and display number in FOLDER; sets XVFB_PID and
# exports DISPLAY. Returns 1 (with the server's log on standard error) when it does not come up.
# stop_xvfb: ends that server.
start_xvfb() {
    local geometry=$1 folder=$2 i
    shift 2
    rm -f "$folder/display"
    Xvfb -displayfd 3 -noreset -nolisten tcp "$@" -screen 0 "$geometry" 3>"$folder/display" \
        2>"$folder/xvfb.log" &
    XVFB_PID=$!
    for i in $(seq 100); do
        [ -s "$folder/display" ] && break
        sleep 0.1
    done
    if [ ! -s "$folder/display" ]; then
        cat "$folder/xvfb.log" >&2
        return 1
    fi
    export DISPLAY=":$(head -n1 "$folder/display")"
}

stop_xvfb() {
    if [ -n "${XVFB_PID:-}" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
    fi
    XVFB_PID=
}
