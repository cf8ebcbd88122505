// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QString>

namespace marks::gui {

// The program's typeface, "MS Sans Serif". Its bitmap strikes travel inside
// the program and serve where a strike's pixels are the screen's pixels: at
// a device pixel ratio of 1. Elsewhere a scalable sans serif of close
// metrics with Cyrillic letters takes its place, drawn crisp at the scaled size.
class Fonts {
  public:
    // Registers the fonts once; call after the application exists.
    static void load();
    // `characterHeight` is the layout's character height (a negative font
    // height there): a bitmap strike answers it with its ascent, so 11 takes
    // the 13 pixel strike and 16 the 20 pixel one; a scalable font with its
    // line as tall as the strike. The first form is for the application's screens.
    static QFont msSansSerif(int characterHeight, bool bold = false);
    static QFont msSansSerif(int characterHeight, bool bold, qreal devicePixelRatio);
    static bool haveMsSansSerif();
    // Whether the font is a bitmap strike of "MS Sans Serif".
    static bool isBitmap(const QFont& font);
    // The family the strike of a pixel size is registered under, one a
    // strike (tools/make-fonts.py names them).
    static QString strikeFamily(int pixelSize);
    // The width of a line of text as the platform measures it: the advances,
    // and for a bitmap face made bold by overstriking, its one-pixel
    // overhang past the last glyph. Never less than the ink of the text.
    static int textWidth(const QFont& font, const QString& text);
};

}  // namespace marks::gui
