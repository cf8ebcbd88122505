// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "statistics/DistrictPresenter.h"

namespace marks::gui {

class TForm2;

// Shows the district calculation's message in the plain message box and its
// result in the district window.
class DistrictWindowPresenter : public DistrictPresenter {
  public:
    explicit DistrictWindowPresenter(TForm2& window) : window_(window) {}

    void showMessage(std::string_view cp1251Text) override;
    void showDistrictWindow() override;

  private:
    TForm2& window_;
};

}  // namespace marks::gui
