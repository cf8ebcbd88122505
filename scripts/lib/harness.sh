# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced by every shell driver, in scripts/ and in tests/: a work folder, one
# clean-up stack, waiting with a deadline, the two ways to fail, an X server
# handed on once it serves a client, and a session of the driver's own (Xvfb,
# openbox, a D-Bus session bus). It lives here so that scripts/ never reaches
# into tests/.

[ -z "${harness_loaded:-}" ] || return 0
harness_loaded=1

# --- clean-up ----------------------------------------------------------------
# on_exit COMMAND [ARGUMENTS...]: run as the driver ends, the last pushed
# first, whatever ends it; a failing clean-up does not stop the others.
harness_cleanups=()
on_exit() {
    harness_cleanups+=("$(printf '%q ' "$@")")
}
harness_exit() {
    local i
    for ((i = ${#harness_cleanups[@]} - 1; i >= 0; i--)); do
        eval "${harness_cleanups[i]}" || true
    done
    harness_cleanups=()
}
trap harness_exit EXIT
# An interrupted driver still cleans up.
trap 'exit 130' INT
trap 'exit 143' TERM

# stop_process PID: ended and, when it is this shell's child, reaped.
stop_process() {
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

# --- the work folder -----------------------------------------------------------
# work_folder [NAME]: $work, a fresh folder (NAME.XXXXXX under $TMPDIR when
# given), removed at exit unless keep_work=1 by then; keep_note is then said.
work_folder() {
    if [ -n "${1:-}" ]; then
        work=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
    else
        work=$(mktemp -d)
    fi
    keep_work=0
    keep_note=""
    on_exit harness_drop_work
}
# work_folder_at DIR: $work is DIR (made when missing), kept at exit;
# keep_note is said there all the same.
work_folder_at() {
    mkdir -p "$1"
    work=$(realpath "$1")
    keep_work=1
    keep_note=""
    on_exit harness_drop_work
}
harness_drop_work() {
    if [ "${keep_work:-0}" = 1 ]; then
        [ -z "${keep_note:-}" ] || echo "$keep_note" >&2
    else
        rm -rf "$work"
    fi
}

# --- the program ---------------------------------------------------------------
# copy_program PROGRAM DIR: the built program into DIR as DIR/marks, with
# the workbook writer it loads from beside itself, where the build has one.
copy_program() {
    local module
    mkdir -p "$2"
    cp "$1" "$2/marks"
    module=$(dirname "$1")/libmarks_workbook.so
    [ ! -e "$module" ] || cp "$module" "$2/"
}

# --- failing -------------------------------------------------------------------
# fail_now MESSAGE: the driver stops here. fail_later MESSAGE: counted, and
# the driver goes on to its other checks; checks_passed tells at the end.
# fail_label, when set, names the driver in each message. fail_now writes to
# standard error, so that a failure inside $(...) is still seen.
failures=0
fail_now() {
    echo "${fail_label:+$fail_label: }FAIL: $*" >&2
    exit 1
}
fail_later() {
    echo "${fail_label:+$fail_label: }FAIL: $*"
    failures=$((failures + 1))
}
pass() {
    echo "PASS: $*"
}
checks_passed() {
    [ "$failures" -eq 0 ]
}
# end_checks: exits 1 saying how many checks failed, if any did.
end_checks() {
    if ! checks_passed; then
        echo "$failures check(s) failed"
        exit 1
    fi
}

# --- waiting -------------------------------------------------------------------
# poll SECONDS COMMAND...: COMMAND tried every tenth of a second until it
# succeeds (true) or SECONDS have passed (false).
poll() {
    poll_while "" "$@"
}
# poll_while PID SECONDS COMMAND...: as poll, but false as soon as process
# PID has ended, rather than at the deadline.
poll_while() {
    local pid=$1 deadline=$(($2 + SECONDS))
    shift 2
    until "$@"; do
        [ -z "$pid" ] || kill -0 "$pid" 2>/dev/null || return 1
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}
# await SECONDS WHAT COMMAND...: as poll, but the driver fails now, saying it
# waited for WHAT, when COMMAND never succeeds.
await() {
    local seconds=$1 what=$2
    shift 2
    poll "$seconds" "$@" || fail_now "waited $seconds s for $what"
}

# --- X servers -------------------------------------------------------------------
# How long an X server or a window manager may take to come up: tens of
# seconds on a small machine under load.
x_seconds=60

# x_server LOG COMMAND...: an X server started by COMMAND (Xvfb and its
# screen, or a command that ends in running Xvfb, such as chroot), on a free
# display, its output in LOG, stopped at exit. x_display (":N") and x_pid are
# set once a client has been served there: that, not the number on
# -displayfd, is what the next program needs. -noreset, since a server
# resets as its last client leaves, and refuses whoever connects meanwhile:
# a probe or a poll that ends just as openbox or the program starts.
x_server() {
    local log=$1 number="" named=0
    shift
    exec 5<> <(:)
    "$@" -displayfd 5 -noreset -nolisten tcp >"$log" 2>&1 &
    x_pid=$!
    on_exit stop_process "$x_pid"
    poll_while "$x_pid" "$x_seconds" harness_x_named || true
    exec 5<&-
    if [ "$named" = 0 ] || [ -z "$number" ]; then
        cat "$log"
        fail_now "the X server named no display"
    fi
    x_display=:$number
    poll_while "$x_pid" "$x_seconds" x_answers "$x_display" ||
        { cat "$log"; fail_now "the X server on $x_display served no client within $x_seconds s"; }
}

# Of x_server: the display's number read from fd 5 into its number, named=1
# once the line is whole. Xvfb writes the number and the line's end apart.
harness_x_named() {
    local part=""
    if read -r -t 1 part <&5; then
        number+=$part
        named=1
    else
        number+=$part
        return 1
    fi
}

# x_answers DISPLAY: a client connects to DISPLAY and is answered.
x_answers() {
    xdpyinfo -display "$1" >/dev/null 2>&1
}

# --- a session of the driver's own -----------------------------------------------
# session [--wm] [--bus] [WIDTHxHEIGHT]: an X server of its own (DISPLAY
# exported), whatever else runs on the machine; with --wm openbox on it, with
# its default settings; with --bus a D-Bus session bus (its address
# exported), as a desktop has. Each stops at exit, the last started first.
# The logs go to session_logs (default: $work).
session() {
    local wm=0 bus=0 size=1280x1024
    while [ $# -gt 0 ]; do
        case $1 in
            --wm) wm=1 ;;
            --bus) bus=1 ;;
            *) size=$1 ;;
        esac
        shift
    done
    local logs=${session_logs:-$work}
    session_xvfb "$logs/xvfb.log" "$size"
    [ "$wm" = 0 ] || session_openbox "$logs/openbox.log"
    [ "$bus" = 0 ] || session_bus "$logs/dbus.log"
}

session_xvfb() {
    x_server "$1" Xvfb -screen 0 "${2}x24" -dpi 96
    export DISPLAY=$x_display
}

session_openbox() {
    local log=$1 pid
    mkdir -p "$work/openbox-home"
    HOME=$work/openbox-home openbox --sm-disable >"$log" 2>&1 &
    pid=$!
    on_exit stop_process "$pid"
    poll_while "$pid" "$x_seconds" wm_ready && return
    cat "$log"
    kill -0 "$pid" 2>/dev/null || fail_now "openbox ended before it managed the screen"
    fail_now "openbox did not manage the screen within $x_seconds s"
}

# wm_ready: a window manager is running on $DISPLAY. The root window's check
# window names itself only while its window manager lives, so a property
# left behind by one that has ended does not count.
wm_ready() {
    local root own
    root=$(xprop -root -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null) || return 1
    [[ $root == *"window id # 0x"* ]] || return 1
    own=$(xprop -id "${root##* }" -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null) || return 1
    [ "${own##* }" = "${root##* }" ]
}

session_bus() {
    local log=$1 address
    exec 6<> <(:)
    dbus-daemon --session --nofork --nopidfile --print-address=6 >"$log" 2>&1 &
    on_exit stop_process "$!"
    read -r -t 30 address <&6 || true
    exec 6<&-
    [ -n "$address" ] || { cat "$log"; fail_now "the session bus did not start"; }
    export DBUS_SESSION_BUS_ADDRESS=$address
}

# without_bus_noise: the lines of what a program on the session bus says,
# less the accessibility bus's and Qt's remarks about the session itself.
without_bus_noise() {
    grep --line-buffered -v -E 'dbus-daemon|SpiRegistry|XDG_RUNTIME_DIR' || true
}
