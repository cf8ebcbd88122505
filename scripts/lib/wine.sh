# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced by the drivers that run Windows programs under Wine: Debian's
# 64-bit Wine, a prefix of the driver's own and its server. Wine's output is
# never read through a pipe: its services keep the pipe open.
# shellcheck source=scripts/lib/harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

# Debian's 64-bit loader and server, named here and nowhere else in the
# drivers (the Python ones take the loader from MARKS_WINE).
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
export MARKS_WINE=$wine

# wine_prefix DIR [OVERRIDES]: a prefix of its own in DIR (WINEPREFIX
# exported), without the Mono and Gecko installers a new prefix would ask
# for (OVERRIDES are more DLL overrides), with Wine's Tahoma where Qt's
# dialogs and the message boxes look for Cyrillic letters; one wineserver
# kept up until the driver ends, so that each process starts in a tenth of a
# second instead of more than one. Fails when wineboot cannot make it.
# MARKS_WINE_WINDOWS (win7, win81, win10...) is the version of Windows the
# prefix tells its programs it is (winecfg -v), which the prefix keeps;
# Wine's own otherwise.
wine_prefix() {
    mkdir -p "$1"
    # Wine takes only an absolute prefix.
    export WINEPREFIX WINEDEBUG=-all WINEARCH=win64
    WINEPREFIX=$(cd "$1" && pwd)
    export WINEDLLOVERRIDES="mscoree,mshtml=${2:+;$2}"
    # A server already up for this prefix serves as well.
    "$wineserver" -p 2>/dev/null || true
    on_exit wine_stop
    "$wine" wineboot --init >/dev/null 2>&1 || return 1
    if [ -n "${MARKS_WINE_WINDOWS:-}" ]; then
        "$wine" winecfg -v "$MARKS_WINE_WINDOWS" >/dev/null 2>&1 || return 1
    fi
    mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
    cp /usr/share/wine/fonts/tahoma*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
}

# wine_stop: this prefix's server and every process of it ended (without
# WINEPREFIX it would be ~/.wine's).
wine_stop() {
    [ -n "${WINEPREFIX:-}" ] || return 0
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -w 2>/dev/null || true
}

# wine_restart: the server stopped, with every Windows process of the prefix,
# and started again; it reads such settings as the screen's dots per inch
# only as it starts.
wine_restart() {
    wine_stop
    "$wineserver" -p
}

# windows_path PATH: a Linux path as Windows programs under Wine name it
# (drive Z: is the root of the Linux file system).
windows_path() {
    local path=${1//\//\\}
    printf 'Z:%s' "$path"
}
