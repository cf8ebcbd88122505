# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the scripts that run the real program on a display of their own.

# start_xvfb LOGFILE [WIDTHxHEIGHT]: a display of its own, whatever else runs
# on the machine; exports DISPLAY and sets xvfb_pid.
start_xvfb() {
    local log=$1 size=${2:-1280x1024} display=""
    exec 5<> <(:)
    Xvfb -displayfd 5 -screen 0 "${size}x24" -dpi 96 -nolisten tcp >"$log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 1 300); do
        read -r -t 0.1 display <&5 || true
        [ -n "$display" ] && break
    done
    exec 5<&-
    [ -n "$display" ] || { echo "Xvfb did not start"; cat "$log"; return 1; }
    export DISPLAY=":$display"
}

# start_openbox LOGFILE: openbox on $DISPLAY; sets wm_pid once the window
# manager has announced itself on the root window (a loaded machine may take
# a while).
start_openbox() {
    local log=$1
    openbox --sm-disable >"$log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 1 600); do
        wm_ready && return 0
        sleep 0.1
    done
    echo "openbox did not start"
    cat "$log"
    return 1
}

wm_ready() {
    local check
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null || true)
    [[ $check == *"window id"* ]]
}
