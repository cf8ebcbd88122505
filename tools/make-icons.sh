#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws the program's icon at the sizes a desktop's icon theme asks for from
# resources/icons/marks.svg, the one source, and gathers the same sizes into
# resources/icons/marks.ico for Windows (the program file's and the
# installer's icon). The build never runs this; run it
# by hand after changing the picture and commit the PNG files.
#
# Needs the Debian packages librsvg2-bin (rsvg-convert) and imagemagick.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source=$root/resources/icons/marks.svg
# The application id, as the build names the installed icons.
id=$(sed -n 's/^set(MARKS_APPLICATION_ID \([^ )]*\).*/\1/p' "$root/CMakeLists.txt")
[ -n "$id" ] || { echo "no MARKS_APPLICATION_ID in CMakeLists.txt" >&2; exit 1; }
for size in 16 24 32 48 64 128 256; do
    dir=$root/resources/icons/hicolor/${size}x${size}/apps
    mkdir -p "$dir"
    rsvg-convert --width "$size" --height "$size" --format png \
        --output "$dir/$id.png" "$source"
done
# 256 px stored as PNG, the smaller ones as bitmaps, as Windows' own icons are.
pngs=()
for size in 16 24 32 48 64 128 256; do
    pngs+=("$root/resources/icons/hicolor/${size}x${size}/apps/$id.png")
done
convert "${pngs[@]}" "$root/resources/icons/marks.ico"
