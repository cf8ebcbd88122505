// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BitmapGlyph.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <vector>

namespace marks::gui {

// One strike (one pixel size) of a bitmap-only TrueType font: its line
// metrics and glyph images, as the font's EBLC and EBDT tables hold them.
class BitmapStrike {
  public:
    struct Tables {
        QByteArray eblc;
        QByteArray ebdt;
    };

    // Every strike of the font, in the file's order. Throws FontDataError on
    // tables it cannot read: only one-bit strikes with index formats 1 and 2
    // and image formats 2 and 5 are understood.
    static std::vector<BitmapStrike> read(const QByteArray& eblc, const QByteArray& ebdt);

    int pixelSize() const { return pixelSize_; }
    // Pixels from the baseline to the top of the line.
    int ascent() const;
    // The image of a glyph, or none when the strike has no image for it.
    const BitmapGlyph* glyph(int index) const;

    // Every glyph emboldened (see BitmapGlyph).
    BitmapStrike emboldened() const;

    // EBLC and EBDT tables that hold this strike alone.
    Tables tables() const;

  private:
    struct Range {
        std::uint16_t first = 0;
        std::uint16_t last = 0;
        std::vector<std::optional<BitmapGlyph>> glyphs;
    };

    BitmapStrike() = default;
    static Range readRange(const QByteArray& eblc, const QByteArray& ebdt, qsizetype array,
                           qsizetype entry);

    QByteArray lineMetrics_;  // horizontal then vertical, as stored
    std::uint8_t pixelSizeX_ = 0;
    std::uint8_t pixelSize_ = 0;
    std::int8_t flags_ = 0;
    std::vector<Range> ranges_;
};

}  // namespace marks::gui
