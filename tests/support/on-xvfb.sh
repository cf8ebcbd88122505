#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: on-xvfb.sh PROGRAM [ARGUMENTS...]
# Runs a window test on X11 itself (Qt's xcb platform, X11's key scheme and
# clipboard) on a display of its own, which ends with it.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../../scripts/lib/harness.sh
source "$here/../../scripts/lib/harness.sh"

work_folder
session
export XDG_RUNTIME_DIR="$work"

# No desktop's own theme: the key scheme is X11's, whatever the caller runs.
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID
unset WAYLAND_DISPLAY QT_QPA_PLATFORMTHEME
export QT_QPA_PLATFORM=xcb
status=0
"$@" || status=$?
exit "$status"
