// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace marks {

// A marker's top-left corner in the map window's client pixels, which are
// the map picture's pixels.
struct Position {
    std::int32_t left;
    std::int32_t top;

    friend constexpr bool operator==(const Position&, const Position&) = default;
};

// One of the towns on the map: the district name that selects it, the names
// of its window controls, and where its marker stands.
struct Town {
    std::string_view key;  // Windows-1251, as in the district table
    std::string_view captionLabel;
    std::string_view valueLabel;
    std::string_view marker;
    Position layout;  // where the marker stands when the program starts
    Position rest;    // where closing the map window puts it
};

// The seven towns of the map, in the order in which names are tested and
// markers reset.
class TownTable {
  public:
    static constexpr std::size_t kSize = 7;

    static const std::array<Town, kSize>& towns() noexcept;
    static const Town& town(std::size_t index) { return towns().at(index); }
    // The names that select the towns, in the table's order: what the editor
    // offers, so that a name taken from it selects its town.
    static std::array<std::string_view, kSize> keys() noexcept;
    // Exact byte comparison: no trimming, no case folding.
    static std::optional<std::size_t> find(std::string_view key) noexcept;
};

}  // namespace marks
