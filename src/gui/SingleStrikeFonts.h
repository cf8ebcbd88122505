// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <vector>

namespace marks::gui {

// A bitmap-only TrueType font split into font files of one strike each, in
// a regular and a bold weight. A font database that takes a single pixel
// size from each file learns every size from them, and bold comes drawn in
// the strikes, since a bitmap face gets no synthesised bold.
class SingleStrikeFonts {
  public:
    struct Face {
        int pixelSize = 0;
        int ascent = 0;  // pixels from the baseline to the top of the line
        bool bold = false;
        QByteArray file;
    };

    // Throws FontDataError when the font has no bitmap strikes it can read.
    explicit SingleStrikeFonts(const QByteArray& fontFile);

    const std::vector<Face>& faces() const { return faces_; }

  private:
    std::vector<Face> faces_;
};

}  // namespace marks::gui
