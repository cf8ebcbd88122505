// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace marks::gui {

// One glyph image of a bitmap strike: one bit a pixel, with the glyph's
// horizontal metrics in pixels.
class BitmapGlyph {
  public:
    struct Metrics {
        int height = 0;
        int width = 0;
        int bearingX = 0;  // from the pen position to the image's left edge
        int bearingY = 0;  // from the baseline up to the image's top edge
        int advance = 0;

        bool operator==(const Metrics&) const = default;
    };

    // `bits` holds the rows one after another with no padding between them,
    // most significant bit first; throws FontDataError when it is too short.
    static BitmapGlyph fromPackedBits(const Metrics& metrics, const QByteArray& bits);

    const Metrics& metrics() const { return metrics_; }
    bool pixel(int x, int y) const;
    QByteArray packedBits() const;

    // Bold the way bitmap fonts get it: the image overstruck one pixel to
    // the right, one pixel wider, and the advance one pixel longer.
    BitmapGlyph emboldened() const;

  private:
    BitmapGlyph(const Metrics& metrics, std::vector<std::uint8_t> pixels);

    Metrics metrics_;
    std::vector<std::uint8_t> pixels_;  // row by row, 1 where there is ink
};

}  // namespace marks::gui
