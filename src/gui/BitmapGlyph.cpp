// SPDX-License-Identifier: GPL-3.0-or-later
#include "BitmapGlyph.h"

#include "FontDataError.h"

namespace marks::gui {

BitmapGlyph::BitmapGlyph(const Metrics& metrics, std::vector<std::uint8_t> pixels)
    : metrics_(metrics), pixels_(std::move(pixels)) {}

BitmapGlyph BitmapGlyph::fromPackedBits(const Metrics& metrics, const QByteArray& bits) {
    if (metrics.width < 0 || metrics.height < 0) {
        throw FontDataError("negative glyph size");
    }
    const qsizetype count = qsizetype{metrics.width} * metrics.height;
    if (bits.size() < (count + 7) / 8) {
        throw FontDataError("glyph image too short");
    }
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(count));
    for (qsizetype bit = 0; bit < count; ++bit) {
        pixels[static_cast<std::size_t>(bit)] =
            (static_cast<std::uint8_t>(bits[bit / 8]) >> (7 - bit % 8)) & 1U;
    }
    return BitmapGlyph(metrics, std::move(pixels));
}

bool BitmapGlyph::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= metrics_.width || y >= metrics_.height) {
        return false;
    }
    return pixels_[static_cast<std::size_t>(y * metrics_.width + x)] != 0;
}

QByteArray BitmapGlyph::packedBits() const {
    QByteArray bits(static_cast<qsizetype>((pixels_.size() + 7) / 8), '\0');
    for (std::size_t bit = 0; bit < pixels_.size(); ++bit) {
        if (pixels_[bit] != 0) {
            bits[static_cast<qsizetype>(bit / 8)] |= static_cast<char>(0x80U >> (bit % 8));
        }
    }
    return bits;
}

BitmapGlyph BitmapGlyph::emboldened() const {
    Metrics bold = metrics_;
    // An empty image (a space) stays empty; only its advance grows.
    if (bold.width > 0) {
        ++bold.width;
    }
    ++bold.advance;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(bold.width * bold.height));
    for (int y = 0; y < bold.height; ++y) {
        for (int x = 0; x < bold.width; ++x) {
            pixels[static_cast<std::size_t>(y * bold.width + x)] =
                pixel(x, y) || pixel(x - 1, y) ? 1 : 0;
        }
    }
    return BitmapGlyph(bold, std::move(pixels));
}

}  // namespace marks::gui
