// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "statistics/DistrictTable.h"
#include "widgets/ModalWindow.h"

class QPushButton;

namespace marks::gui {

class StringGrid;
class TForm3;

// The district window: the ranked districts and the way to the map.
class TForm2 : public ModalWindow {
    Q_OBJECT

  public:
    explicit TForm2(TForm3& form3, QWidget* parent = nullptr);
    ~TForm2() override;

    DistrictTable& districtTable() { return table_; }

    StringGrid* Sg2;
    QPushButton* Button1;

  public slots:
    void Button1Click();

  private:
    DistrictTable table_;
    TForm3& form3_;
};

}  // namespace marks::gui
