// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "statistics/DistrictPresenter.h"
#include "statistics/DistrictTable.h"

namespace marks {

// Records what the calculation asked of the windows, and what the district
// table held when the window was shown.
class RecordingPresenter : public DistrictPresenter {
  public:
    // A message as its text; the window as this marker.
    static constexpr std::string_view kWindow = "<district window>";

    explicit RecordingPresenter(const DistrictTable& shown) : shown_(shown) {}

    void showMessage(std::string_view cp1251Text) override { calls_.emplace_back(cp1251Text); }
    void showDistrictWindow() override {
        calls_.emplace_back(kWindow);
        tableAtWindow_ = shown_;
    }

    const std::vector<std::string>& calls() const noexcept { return calls_; }
    const std::optional<DistrictTable>& tableAtWindow() const noexcept { return tableAtWindow_; }
    void forget() {
        calls_.clear();
        tableAtWindow_.reset();
    }

  private:
    const DistrictTable& shown_;
    std::vector<std::string> calls_;
    std::optional<DistrictTable> tableAtWindow_;
};

}  // namespace marks
