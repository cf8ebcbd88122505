// SPDX-License-Identifier: GPL-3.0-or-later
#include "BitmapStrike.h"

#include "BigEndian.h"
#include "FontDataError.h"

#include <algorithm>
#include <limits>

namespace marks::gui {

namespace be = big_endian;

namespace {

constexpr std::uint32_t kTableVersion = 0x00020000;
constexpr qsizetype kTableHeaderSize = 8;
constexpr qsizetype kSizeRecordSize = 48;
// Within a size record.
constexpr qsizetype kSubtableCount = 8;
constexpr qsizetype kLineMetricsOffset = 16;
constexpr qsizetype kPixelSizeX = 44;
constexpr qsizetype kPixelSizeY = 45;
constexpr qsizetype kBitDepth = 46;
constexpr qsizetype kFlags = 47;
constexpr qsizetype kLineMetricsSize = 24;
constexpr qsizetype kWidthMax = 2;  // within the horizontal line metrics
constexpr qsizetype kArrayEntrySize = 8;
constexpr qsizetype kSubtableHeaderSize = 8;
constexpr qsizetype kSmallMetricsSize = 5;

enum IndexFormat : std::uint16_t { kVariableOffsets = 1, kConstantSize = 2 };
enum ImageFormat : std::uint16_t { kSmallMetricsBits = 2, kBitsOnly = 5 };

BitmapGlyph::Metrics smallMetrics(const QByteArray& bytes, qsizetype offset) {
    return {be::u8(bytes, offset), be::u8(bytes, offset + 1), be::s8(bytes, offset + 2),
            be::s8(bytes, offset + 3), be::u8(bytes, offset + 4)};
}

void appendSmallMetrics(QByteArray& out, const BitmapGlyph::Metrics& metrics) {
    const auto fits = [](int value, int low, int high) {
        if (value < low || value > high) {
            throw FontDataError("glyph metrics out of range");
        }
        return value;
    };
    be::appendU8(out, static_cast<std::uint8_t>(fits(metrics.height, 0, 255)));
    be::appendU8(out, static_cast<std::uint8_t>(fits(metrics.width, 0, 255)));
    be::appendU8(out, static_cast<std::uint8_t>(fits(metrics.bearingX, -128, 127)));
    be::appendU8(out, static_cast<std::uint8_t>(fits(metrics.bearingY, -128, 127)));
    be::appendU8(out, static_cast<std::uint8_t>(fits(metrics.advance, 0, 255)));
}

QByteArray slice(const QByteArray& bytes, qsizetype offset, qsizetype length) {
    if (offset < 0 || length < 0 || offset > bytes.size() - length) {
        throw FontDataError("glyph image outside the table");
    }
    return bytes.mid(offset, length);
}

}  // namespace

std::vector<BitmapStrike> BitmapStrike::read(const QByteArray& eblc, const QByteArray& ebdt) {
    const std::uint32_t version = be::u32(eblc, 0);
    if (version != kTableVersion) {
        throw FontDataError("unknown EBLC version");
    }
    const std::uint32_t count = be::u32(eblc, 4);
    be::read(eblc, kTableHeaderSize + qsizetype{count} * kSizeRecordSize - 1, 1);
    std::vector<BitmapStrike> strikes;
    for (std::uint32_t index = 0; index < count; ++index) {
        const qsizetype record = kTableHeaderSize + index * kSizeRecordSize;
        BitmapStrike strike;
        strike.lineMetrics_ = eblc.mid(record + kLineMetricsOffset, kLineMetricsSize);
        strike.pixelSizeX_ = be::u8(eblc, record + kPixelSizeX);
        strike.pixelSize_ = be::u8(eblc, record + kPixelSizeY);
        if (be::u8(eblc, record + kBitDepth) != 1) {
            throw FontDataError("only one-bit strikes are understood");
        }
        strike.flags_ = be::s8(eblc, record + kFlags);
        const qsizetype array = be::u32(eblc, record);
        const std::uint32_t subtables = be::u32(eblc, record + kSubtableCount);
        for (std::uint32_t entry = 0; entry < subtables; ++entry) {
            strike.ranges_.push_back(readRange(eblc, ebdt, array, entry * kArrayEntrySize));
        }
        strikes.push_back(std::move(strike));
    }
    return strikes;
}

BitmapStrike::Range BitmapStrike::readRange(const QByteArray& eblc, const QByteArray& ebdt,
                                            qsizetype array, qsizetype entry) {
    Range range;
    range.first = be::u16(eblc, array + entry);
    range.last = be::u16(eblc, array + entry + 2);
    if (range.last < range.first) {
        throw FontDataError("empty glyph range");
    }
    const qsizetype subtable = array + be::u32(eblc, array + entry + 4);
    const std::uint16_t indexFormat = be::u16(eblc, subtable);
    const std::uint16_t imageFormat = be::u16(eblc, subtable + 2);
    const qsizetype images = be::u32(eblc, subtable + 4);
    const int count = range.last - range.first + 1;
    const qsizetype data = subtable + kSubtableHeaderSize;

    if (indexFormat == kVariableOffsets && imageFormat == kSmallMetricsBits) {
        for (int glyph = 0; glyph < count; ++glyph) {
            const qsizetype start = images + be::u32(eblc, data + 4 * glyph);
            const qsizetype end = images + be::u32(eblc, data + 4 * (glyph + 1));
            if (end < start) {
                throw FontDataError("glyph offsets out of order");
            }
            if (end == start) {
                range.glyphs.emplace_back();
                continue;
            }
            range.glyphs.push_back(BitmapGlyph::fromPackedBits(
                smallMetrics(ebdt, start),
                slice(ebdt, start + kSmallMetricsSize, end - start - kSmallMetricsSize)));
        }
    } else if (indexFormat == kConstantSize && imageFormat == kBitsOnly) {
        const qsizetype size = be::u32(eblc, data);
        // Big metrics: the horizontal ones come first, as in small metrics.
        const BitmapGlyph::Metrics metrics = smallMetrics(eblc, data + 4);
        for (int glyph = 0; glyph < count; ++glyph) {
            range.glyphs.push_back(
                BitmapGlyph::fromPackedBits(metrics, slice(ebdt, images + glyph * size, size)));
        }
    } else {
        throw FontDataError("unknown bitmap index or image format");
    }
    return range;
}

int BitmapStrike::ascent() const {
    return be::s8(lineMetrics_, 0);
}

const BitmapGlyph* BitmapStrike::glyph(int index) const {
    for (const Range& range : ranges_) {
        if (index >= range.first && index <= range.last) {
            const auto& image = range.glyphs[static_cast<std::size_t>(index - range.first)];
            return image ? &*image : nullptr;
        }
    }
    return nullptr;
}

BitmapStrike BitmapStrike::emboldened() const {
    BitmapStrike bold = *this;
    for (Range& range : bold.ranges_) {
        for (auto& image : range.glyphs) {
            if (image) {
                image = image->emboldened();
            }
        }
    }
    const int widthMax = be::u8(lineMetrics_, kWidthMax) + 1;
    be::put(bold.lineMetrics_, kWidthMax,
            static_cast<std::uint32_t>(
                std::min(widthMax, int{std::numeric_limits<std::uint8_t>::max()})),
            1);
    return bold;
}

BitmapStrike::Tables BitmapStrike::tables() const {
    Tables out;
    be::appendU32(out.ebdt, kTableVersion);

    // Every range is written with a table of offsets and images that carry
    // their own metrics, whatever form it was read in.
    const auto arraySize = static_cast<qsizetype>(ranges_.size()) * kArrayEntrySize;
    QByteArray array;
    QByteArray subtables;
    for (const Range& range : ranges_) {
        be::appendU16(array, range.first);
        be::appendU16(array, range.last);
        be::appendU32(array, static_cast<std::uint32_t>(arraySize + subtables.size()));
        const auto images = static_cast<std::uint32_t>(out.ebdt.size());
        be::appendU16(subtables, kVariableOffsets);
        be::appendU16(subtables, kSmallMetricsBits);
        be::appendU32(subtables, images);
        for (const auto& image : range.glyphs) {
            be::appendU32(subtables, static_cast<std::uint32_t>(out.ebdt.size()) - images);
            if (image) {
                appendSmallMetrics(out.ebdt, image->metrics());
                out.ebdt.append(image->packedBits());
            }
        }
        be::appendU32(subtables, static_cast<std::uint32_t>(out.ebdt.size()) - images);
    }

    be::appendU32(out.eblc, kTableVersion);
    be::appendU32(out.eblc, 1);
    be::appendU32(out.eblc, static_cast<std::uint32_t>(kTableHeaderSize + kSizeRecordSize));
    be::appendU32(out.eblc, static_cast<std::uint32_t>(array.size() + subtables.size()));
    be::appendU32(out.eblc, static_cast<std::uint32_t>(ranges_.size()));
    be::appendU32(out.eblc, 0);  // colour reference, unused
    out.eblc.append(lineMetrics_);
    std::uint16_t firstGlyph = ranges_.empty() ? 0 : std::numeric_limits<std::uint16_t>::max();
    std::uint16_t lastGlyph = 0;
    for (const Range& range : ranges_) {
        firstGlyph = std::min(firstGlyph, range.first);
        lastGlyph = std::max(lastGlyph, range.last);
    }
    be::appendU16(out.eblc, firstGlyph);
    be::appendU16(out.eblc, lastGlyph);
    be::appendU8(out.eblc, pixelSizeX_);
    be::appendU8(out.eblc, pixelSize_);
    be::appendU8(out.eblc, 1);  // bits a pixel
    be::appendU8(out.eblc, static_cast<std::uint8_t>(flags_));
    out.eblc.append(array);
    out.eblc.append(subtables);
    return out;
}

}  // namespace marks::gui
