// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "statistics/DistrictTable.h"
#include "widgets/ModalWindow.h"

#include <functional>

class QPushButton;

namespace marks::gui {

class StringGrid;
class TForm3;

// The district window: the ranked districts and the way to the map.
class TForm2 : public ModalWindow {
    Q_OBJECT

  public:
    // The map window, asked for each time the map is shown: the program's
    // makes it then, so that a start does not lay out a window it may
    // never show.
    using MapWindowSource = std::function<TForm3&()>;

    explicit TForm2(TForm3& form3, QWidget* parent = nullptr);
    explicit TForm2(MapWindowSource form3, QWidget* parent = nullptr);
    ~TForm2() override;

    DistrictTable& districtTable() { return table_; }

    StringGrid* Sg2;
    QPushButton* Button1;

  public slots:
    void Button1Click();

  private:
    DistrictTable table_;
    MapWindowSource form3_;
};

}  // namespace marks::gui
