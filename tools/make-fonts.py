#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes resources/fonts/: the Wine bitmap font "MS Sans Serif" as one file
per strike (13, 16 and 20 pixels), each in a regular and a bold weight.

  make-fonts.py [SOURCE [OUTDIR]]

SOURCE defaults to fonts-wine's ms_sans_serif.ttf, OUTDIR to the
resources/fonts folder beside this script's. The build never runs this; run
it by hand and commit the files (scripts/test.sh checks that they are what
it writes).

Qt registers only the first strike of a bitmap font file and synthesises no
bold for a bitmap face, so each file carries one strike, and the bold ones
have it drawn in: every glyph overstruck one pixel to the right, one pixel
wider and advancing one pixel further, as bitmap faces are made bold.

Each strike is named as a family of its own ("MSSansSerif13"): Windows' font
database takes a face with an outline table as scalable, whatever strikes it
holds, so strikes sharing one family would stand in for each other there.
"""
import os
import sys

from fontTools.ttLib import TTFont

SOURCE = "/usr/share/wine/fonts/ms_sans_serif.ttf"
OUTDIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "fonts")

WEIGHT_BOLD = 700
SELECTION_BOLD = 1 << 5
SELECTION_REGULAR = 1 << 6
MAC_STYLE_BOLD = 1
TEXT_PLATFORMS = (0, 1, 3)  # Unicode, Macintosh, Windows
FAMILY = "MS Sans Serif"
SUBFAMILY, FULL_NAME, TYPOGRAPHIC_SUBFAMILY = 2, 4, 17


def overstruck(image, width, height):
    """A one-bit image, rows packed one after another without padding and
    the first pixel in the top bit, ORed with itself one pixel to the right:
    one pixel wider. An empty image (a space) stays empty."""
    if width == 0:
        return image
    bits = int.from_bytes(image, "big")
    total = 8 * len(image)
    wider = 0
    for y in range(height):
        row = (bits >> (total - (y + 1) * width)) & ((1 << width) - 1)
        wider = (wider << (width + 1)) | (row << 1) | row
    count = height * (width + 1)
    size = (count + 7) // 8
    return (wider << (8 * size - count)).to_bytes(size, "big")


def embolden(font):
    eblc, ebdt = font["EBLC"], font["EBDT"]
    for strike, glyphs in zip(eblc.strikes, ebdt.strikeData):
        done = set()
        for subtable in strike.indexSubTables:
            # A range of one size keeps its metrics in the index, once for all.
            shared = getattr(subtable, "metrics", None)
            for name in subtable.names:
                glyph = glyphs[name]
                if id(glyph) in done:
                    continue
                done.add(id(glyph))
                metrics = shared if shared is not None else glyph.metrics
                bold = emboldened_metrics(metrics)
                glyph.imageData = overstruck(glyph.imageData, metrics.width, metrics.height)
                if shared is None:
                    glyph.metrics = bold
            if shared is not None:
                subtable.metrics = emboldened_metrics(shared)
                subtable.imageSize = (subtable.metrics.width * subtable.metrics.height + 7) // 8
        lines = strike.bitmapSizeTable.hori
        lines.widthMax = min(lines.widthMax + 1, 255)

    os2 = font["OS/2"]
    os2.usWeightClass = WEIGHT_BOLD
    os2.fsSelection = (os2.fsSelection & ~SELECTION_REGULAR) | SELECTION_BOLD
    # fontTools would set the first and last character from the cmap; the
    # table stays as the Wine font has it but for the weight.
    os2.updateFirstAndLastCharIndex = lambda font: None
    font["head"].macStyle |= MAC_STYLE_BOLD
    for record in font["name"].names:
        if record.platformID not in TEXT_PLATFORMS:
            continue
        if record.nameID in (SUBFAMILY, TYPOGRAPHIC_SUBFAMILY):
            record.string = "Bold"
        elif record.nameID == FULL_NAME:
            record.string = record.toUnicode() + " Bold"


def name_strike(font, pixel_size):
    """The family, and the names that carry it, become the strike's own."""
    family = "MSSansSerif%d" % pixel_size
    for record in font["name"].names:
        if record.platformID in TEXT_PLATFORMS and FAMILY in record.toUnicode():
            record.string = record.toUnicode().replace(FAMILY, family)


def emboldened_metrics(metrics):
    bold = type(metrics)()
    bold.__dict__.update(metrics.__dict__)
    # An empty image (a space) stays empty; only its advance grows.
    if bold.width > 0:
        bold.width += 1
    # Small metrics name it Advance, big ones horiAdvance.
    advance = "Advance" if hasattr(bold, "Advance") else "horiAdvance"
    setattr(bold, advance, getattr(bold, advance) + 1)
    return bold


def single_strike(source, index, bold):
    font = TTFont(source, recalcBBoxes=False, recalcTimestamp=False)
    eblc, ebdt = font["EBLC"], font["EBDT"]
    pixel_size = eblc.strikes[index].bitmapSizeTable.ppemY
    eblc.strikes = [eblc.strikes[index]]
    ebdt.strikeData = [ebdt.strikeData[index]]
    # The scaling table names strikes made from others; each file has one.
    if "EBSC" in font:
        del font["EBSC"]
    if bold:
        embolden(font)
    name_strike(font, pixel_size)
    return pixel_size, font


def main(argv):
    source = argv[1] if len(argv) > 1 else SOURCE
    outdir = argv[2] if len(argv) > 2 else OUTDIR
    os.makedirs(outdir, exist_ok=True)
    count = len(TTFont(source)["EBLC"].strikes)
    for index in range(count):
        for bold in (False, True):
            pixel_size, font = single_strike(source, index, bold)
            name = "ms_sans_serif_%d%s.ttf" % (pixel_size, "_bold" if bold else "")
            font.save(os.path.join(outdir, name))
            print(name)


if __name__ == "__main__":
    main(sys.argv)
