// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FontDataError.h"

#include <QByteArray>

#include <cstdint>

// Font tables store their numbers big-endian. Reads are bounds-checked, since
// offsets inside a table come from the file.
namespace marks::gui::big_endian {

inline std::uint32_t read(const QByteArray& bytes, qsizetype offset, int size) {
    if (offset < 0 || size > bytes.size() || offset > bytes.size() - size) {
        throw FontDataError("font table too short");
    }
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i) {
        value = (value << 8) | static_cast<std::uint8_t>(bytes[offset + i]);
    }
    return value;
}

inline std::uint8_t u8(const QByteArray& bytes, qsizetype offset) {
    return static_cast<std::uint8_t>(read(bytes, offset, 1));
}
inline std::int8_t s8(const QByteArray& bytes, qsizetype offset) {
    return static_cast<std::int8_t>(read(bytes, offset, 1));
}
inline std::uint16_t u16(const QByteArray& bytes, qsizetype offset) {
    return static_cast<std::uint16_t>(read(bytes, offset, 2));
}
inline std::uint32_t u32(const QByteArray& bytes, qsizetype offset) {
    return read(bytes, offset, 4);
}

inline void append(QByteArray& bytes, std::uint32_t value, int size) {
    for (int shift = 8 * (size - 1); shift >= 0; shift -= 8) {
        bytes.append(static_cast<char>((value >> shift) & 0xFF));
    }
}
inline void appendU8(QByteArray& bytes, std::uint8_t value) {
    append(bytes, value, 1);
}
inline void appendU16(QByteArray& bytes, std::uint16_t value) {
    append(bytes, value, 2);
}
inline void appendU32(QByteArray& bytes, std::uint32_t value) {
    append(bytes, value, 4);
}

inline void put(QByteArray& bytes, qsizetype offset, std::uint32_t value, int size) {
    read(bytes, offset, size);  // the same bounds as a read
    for (int i = size - 1; i >= 0; --i, value >>= 8) {
        bytes[offset + i] = static_cast<char>(value & 0xFF);
    }
}
inline void putU16(QByteArray& bytes, qsizetype offset, std::uint16_t value) {
    put(bytes, offset, value, 2);
}
inline void putU32(QByteArray& bytes, qsizetype offset, std::uint32_t value) {
    put(bytes, offset, value, 4);
}

}  // namespace marks::gui::big_endian
