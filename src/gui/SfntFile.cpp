// SPDX-License-Identifier: GPL-3.0-or-later
#include "SfntFile.h"

#include "BigEndian.h"
#include "FontDataError.h"

#include <bit>

namespace marks::gui {

namespace be = big_endian;

namespace {

constexpr std::uint32_t kTrueTypeVersion = 0x00010000;
constexpr qsizetype kHeaderSize = 12;
constexpr qsizetype kRecordSize = 16;
constexpr qsizetype kCheckSumAdjustment = 8;  // within 'head'
constexpr std::uint32_t kCheckSumMagic = 0xB1B0AFBA;

std::uint32_t checkSum(const QByteArray& bytes) {
    std::uint32_t sum = 0;
    for (qsizetype offset = 0; offset < bytes.size(); offset += 4) {
        std::uint32_t word = 0;
        for (qsizetype i = offset; i < offset + 4; ++i) {
            word = (word << 8) | (i < bytes.size() ? static_cast<std::uint8_t>(bytes[i]) : 0U);
        }
        sum += word;
    }
    return sum;
}

}  // namespace

SfntFile SfntFile::parse(const QByteArray& bytes) {
    const std::uint32_t version = be::u32(bytes, 0);
    if (version != kTrueTypeVersion) {
        throw FontDataError("not a TrueType font file");
    }
    SfntFile file(version);
    const int count = be::u16(bytes, 4);
    for (int index = 0; index < count; ++index) {
        const qsizetype record = kHeaderSize + index * kRecordSize;
        const QByteArray tag = bytes.mid(record, 4);
        const std::uint32_t offset = be::u32(bytes, record + 8);
        const std::uint32_t length = be::u32(bytes, record + 12);
        if (offset > static_cast<std::uint64_t>(bytes.size()) ||
            length > static_cast<std::uint64_t>(bytes.size()) - offset) {
            throw FontDataError("font table outside the file");
        }
        file.tables_[tag] = bytes.mid(offset, length);
    }
    return file;
}

const QByteArray& SfntFile::table(const QByteArray& tag) const {
    const auto found = tables_.find(tag);
    if (found == tables_.end()) {
        throw FontDataError("font table missing: " + tag.toStdString());
    }
    return found->second;
}

void SfntFile::setTable(const QByteArray& tag, QByteArray data) {
    tables_[tag] = std::move(data);
}

void SfntFile::removeTable(const QByteArray& tag) {
    tables_.erase(tag);
}

QByteArray SfntFile::bytes() const {
    const auto count = static_cast<std::uint16_t>(tables_.size());
    // The binary search fields: the largest power of two not above the count.
    const auto entries = static_cast<std::uint16_t>(count == 0 ? 0 : std::bit_floor(count));
    const auto searchRange = static_cast<std::uint16_t>(entries * kRecordSize);
    QByteArray out;
    be::appendU32(out, version_);
    be::appendU16(out, count);
    be::appendU16(out, searchRange);
    be::appendU16(out, static_cast<std::uint16_t>(entries == 0 ? 0 : std::countr_zero(entries)));
    be::appendU16(out, static_cast<std::uint16_t>(count * kRecordSize - searchRange));

    QByteArray body;
    qsizetype headOffset = -1;
    const qsizetype bodyStart = kHeaderSize + count * kRecordSize;
    for (const auto& [tag, data] : tables_) {
        QByteArray table = data;
        if (tag == "head") {
            be::putU32(table, kCheckSumAdjustment, 0);
            headOffset = bodyStart + body.size();
        }
        out.append(tag);
        be::appendU32(out, checkSum(table));
        be::appendU32(out, static_cast<std::uint32_t>(bodyStart + body.size()));
        be::appendU32(out, static_cast<std::uint32_t>(table.size()));
        body.append(table);
        body.append((4 - table.size() % 4) % 4, '\0');
    }
    out.append(body);
    if (headOffset >= 0) {
        be::putU32(out, headOffset + kCheckSumAdjustment, kCheckSumMagic - checkSum(out));
    }
    return out;
}

}  // namespace marks::gui
