// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace marks {

// A colour laid out as $00BBGGRR: red in the low byte.
using TColor = std::int32_t;

inline constexpr TColor kClWhite = 0x00FFFFFF;
inline constexpr TColor kClBlack = 0x00000000;

constexpr int RedOf(TColor colour) noexcept {
    return colour & 0xFF;
}
constexpr int GreenOf(TColor colour) noexcept {
    return (colour >> 8) & 0xFF;
}
constexpr int BlueOf(TColor colour) noexcept {
    return (colour >> 16) & 0xFF;
}

}  // namespace marks
