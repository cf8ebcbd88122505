// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPushButton>

namespace marks::gui {

// A push button as the desktop has it: Space and Enter press it when it has
// the focus, although it is never the window's default button.
class PushButton : public QPushButton {
    Q_OBJECT

  public:
    PushButton(const QString& caption, QWidget* parent);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace marks::gui
