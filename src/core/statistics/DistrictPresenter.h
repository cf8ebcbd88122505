// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace marks {

// What the district calculation needs of the windows.
class DistrictPresenter {
  public:
    virtual ~DistrictPresenter() = default;

    // The plain message box; returns when the user has closed it.
    virtual void showMessage(std::string_view cp1251Text) = 0;
    // The district window, modal; returns when the user has closed it.
    virtual void showDistrictWindow() = 0;

  protected:
    DistrictPresenter() = default;
    DistrictPresenter(const DistrictPresenter&) = default;
    DistrictPresenter& operator=(const DistrictPresenter&) = default;
};

}  // namespace marks
