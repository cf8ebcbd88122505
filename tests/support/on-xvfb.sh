#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: on-xvfb.sh PROGRAM [ARGUMENTS...]
# Runs a window test on X11 itself (Qt's xcb platform, X11's key scheme and
# clipboard) on a display of its own, which ends with it.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

source "$here/display.sh"
start_xvfb "$work/xvfb.log"
export XDG_RUNTIME_DIR="$work"

# No desktop's own theme: the key scheme is X11's, whatever the caller runs.
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID
unset WAYLAND_DISPLAY QT_QPA_PLATFORMTHEME
export QT_QPA_PLATFORM=xcb
status=0
"$@" || status=$?
exit "$status"
