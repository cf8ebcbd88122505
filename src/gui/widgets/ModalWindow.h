// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

namespace marks::gui {

class OuterGeometry;

// A window shown modally: every other window of the program is disabled
// until the user closes it with the close box, Alt+F4 or the system menu.
// Enter and Escape do not close it. It is centred on the screen by its outer
// size the first time only; later showings keep where the user left it.
class ModalWindow : public QDialog {
    Q_OBJECT

  public:
    explicit ModalWindow(QWidget* parent = nullptr);

    void showModal();

  protected:
    // Sets the window's outer size (frame included).
    void setOuterSize(int width, int height);
    void keyPressEvent(QKeyEvent* event) override;

  private:
    OuterGeometry* geometry_;
    QSize outerSize_;
    bool shownBefore_ = false;
};

}  // namespace marks::gui
