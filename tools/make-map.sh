#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws resources/map.jpg, the map picture, from geographic data packaged in
# Debian. The build never runs this; run it by hand and commit the picture.
#
# Needs the Debian packages: gmt, gmt-gshhg-full (WDBII rivers, lakes),
# gmt-dcw (region borders), imagemagick (drawing and JPEG encoding),
# fonts-dejavu-core and fonts-dejavu-extra (the map's lettering), python3.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$(realpath -m "${1:-$root/resources/map.jpg}")
helper=$root/tools/make-map.py
convert=/usr/bin/convert

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"  # gmt leaves its history file in the current directory

/usr/bin/python3 "$helper" fit >&2
region=$(/usr/bin/python3 "$helper" region)

# Kemerovo oblast and the regions around it.
for code in RU.KEM RU.ALT RU.AL RU.KK RU.KYA RU.NVS RU.TOM; do
    gmt coast -E"$code" -M >"$work/$code.txt"
done
# Full resolution rivers (permanent major to intermittent) and lake shores.
gmt coast -R"$region" -Df -I1 -I2 -I3 -I4 -M >"$work/rivers.txt"
gmt coast -R"$region" -Df -W -M >"$work/lakes.txt"

/usr/bin/python3 "$helper" draw "$work" >"$work/map.mvg"

# A little grain and softness, as on a printed sheet, then a baseline JFIF
# JPEG with three 8-bit components.
"$convert" -size 768x472 "mvg:$work/map.mvg" \
    \( -size 768x472 -seed 7 plasma:grey55-grey45 -colorspace gray -blur 0x8 \
       -auto-level +level 44%,56% \) -compose softlight -composite \
    -seed 5 -attenuate 0.25 +noise Gaussian -blur 0x0.35 \
    -strip -colorspace sRGB -type TrueColor -depth 8 \
    -interlace none -quality 90 -density 96 -units PixelsPerInch \
    "jpeg:$out"
echo "wrote $out" >&2
