// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include "map/MapState.h"
#include "map/MapWindow.h"
#include "map/TownTable.h"
#include "widgets/ModalWindow.h"

class QLabel;

namespace marks::gui {

class MarkerShape;
class PictureBox;

// The map window: the picture of the area with each town's caption, value
// and marker. It presents the map state; closing it rests the markers.
class TForm3 : public ModalWindow, public MapWindow {
    Q_OBJECT

  public:
    explicit TForm3(QWidget* parent = nullptr);

    MapState& mapState() { return state_; }
    const MapState& mapState() const { return state_; }

    // Shows the state modally; returns when the user has closed the window.
    void showModal() override;
    // What a showing does before it waits for the user: the picture is
    // decoded the first time, then the state is laid out and the window fitted.
    void prepareShowing();

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* nov;
    QLabel* mej;
    QLabel* osi;
    QLabel* pro;
    QLabel* kis;
    QLabel* kal;
    QLabel* mal;
    MarkerShape* KrNov;
    MarkerShape* KrMej;
    MarkerShape* KrOsi;
    MarkerShape* KrPro;
    MarkerShape* KrKis;
    MarkerShape* KrKal;
    MarkerShape* KrMal;
    PictureBox* karta;
    QLabel* Label3;

  public slots:
    void FormClose();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QLabel* addLabel(std::size_t town, bool caption);
    void loadPicture();
    void present();
    void fitToControls();

    MapState state_;
    // In town table order.
    std::array<QLabel*, TownTable::kSize> captions_{};
    std::array<QLabel*, TownTable::kSize> values_{};
    std::array<MarkerShape*, TownTable::kSize> markers_{};
};

}  // namespace marks::gui
