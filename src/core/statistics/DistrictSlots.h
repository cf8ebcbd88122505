// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace marks {

// The districts found by the last grouping, in slots numbered 1 to 101: a
// town (empty when the slot has no name) and an average.
class DistrictSlots {
  public:
    static constexpr int kFirstSlot = 1;
    static constexpr int kLastSlot = 101;

    // Every accessor throws std::out_of_range for a slot outside 1 to 101.
    const std::string& name(int slot) const { return names_[index(slot)]; }
    double average(int slot) const { return averages_[index(slot)]; }
    void setName(int slot, std::string name) { names_[index(slot)] = std::move(name); }
    void setAverage(int slot, double average) { averages_[index(slot)] = average; }

    // The slot loses its name and its average goes back to 0.0.
    void empty(int slot);

    friend bool operator==(const DistrictSlots&, const DistrictSlots&) = default;

  private:
    static constexpr std::size_t kCount = kLastSlot - kFirstSlot + 1;

    static std::size_t index(int slot);

    std::array<std::string, kCount> names_{};
    std::array<double, kCount> averages_{};
};

}  // namespace marks
