// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/ModalWindow.h"

#include "widgets/OuterGeometry.h"

#include <QKeyEvent>

namespace marks::gui {

// Runs a dialog modally and leaves its size and first placing to an OuterGeometry, which Qt
// deletes with the window. A size given through setOuterSize() is remembered, and the first
// showModal() applies it again before centring.
ModalWindow::ModalWindow(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      geometry_(new OuterGeometry(*this)) {
    setSizeGripEnabled(false);
}

void ModalWindow::setOuterSize(int width, int height) {
    outerSize_ = QSize(width, height);
    geometry_->setOuterSize(outerSize_);
}

void ModalWindow::showModal() {
    if (!shownBefore_) {
        shownBefore_ = true;
        // The frame of a window that is up stands in until this one has its own.
        if (outerSize_.isValid()) {
            geometry_->setOuterSize(outerSize_);
        }
        geometry_->centre();
    }
    // Blocks in its own event loop until the window is closed.
    exec();
}

void ModalWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // QDialog's own handler would reject the dialog on Escape or click its default button
            // on Enter.
            event->ignore();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

}  // namespace marks::gui
