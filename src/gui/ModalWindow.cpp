#include "ModalWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include <algorithm>

namespace marks::gui {

ModalWindow::ModalWindow(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint) {
    setSizeGripEnabled(false);
}

namespace {

// The frame the window manager puts round a window. Before its first showing
// a window has none yet, so borrow it from a window that is already up: they
// all get the same one.
QSize frameOf(const QWidget& window) {
    QSize frame = window.frameGeometry().size() - window.geometry().size();
    if (frame.isEmpty()) {
        for (const QWidget* other : QApplication::topLevelWidgets()) {
            if (other != &window && other->isVisible() && other->isWindow()) {
                frame = other->frameGeometry().size() - other->geometry().size();
                break;
            }
        }
    }
    return frame;
}

}  // namespace

void ModalWindow::setOuterSize(int width, int height) {
    outerSize_ = QSize(width, height);
    const QSize frame = frameOf(*this);
    resize(width - frame.width(), height - frame.height());
}

void ModalWindow::showModal() {
    if (!shownBefore_) {
        shownBefore_ = true;
        const QSize outer = outerSize_.isValid() ? outerSize_ : size() + frameOf(*this);
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->geometry();
            move(area.x() + std::max(0, (area.width() - outer.width()) / 2),
                 area.y() + std::max(0, (area.height() - outer.height()) / 2));
        }
    }
    exec();
}

void ModalWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            event->ignore();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

}  // namespace marks::gui
