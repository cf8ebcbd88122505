// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/PushButton.h"

#include <QKeyEvent>

namespace marks::gui {

PushButton::PushButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    setAutoDefault(false);
    setDefault(false);
}

void PushButton::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Pressed at once, as when the focused button takes over as default
        // for the moment; a held key does not repeat it.
        event->accept();
        if (!event->isAutoRepeat()) {
            click();
        }
        return;
    }
    QPushButton::keyPressEvent(event);
}

}  // namespace marks::gui
