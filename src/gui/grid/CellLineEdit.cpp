// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid/CellLineEdit.h"

#include <QKeyEvent>

namespace marks::gui {

CellLineEdit::HistoryKey CellLineEdit::historyKey(const QKeyEvent& key) {
    const QKeyCombination combination = key.keyCombination();
    // The platform's own keys, then those of the other schemes, which the
    // table's commands answer to everywhere.
    if (key.matches(QKeySequence::Undo) || combination == (Qt::CTRL | Qt::Key_Z)) {
        return HistoryKey::Undo;
    }
    if (key.matches(QKeySequence::Redo) || combination == (Qt::CTRL | Qt::Key_Y) ||
        combination == (Qt::CTRL | Qt::SHIFT | Qt::Key_Z)) {
        return HistoryKey::Redo;
    }
    return HistoryKey::None;
}

bool CellLineEdit::event(QEvent* event) {
    // Claimed before any shortcut of the window sees the key.
    if (event->type() == QEvent::ShortcutOverride &&
        historyKey(*static_cast<QKeyEvent*>(event)) != HistoryKey::None) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void CellLineEdit::keyPressEvent(QKeyEvent* event) {
    switch (historyKey(*event)) {
        case HistoryKey::Undo:
            undo();
            event->accept();
            return;
        case HistoryKey::Redo:
            redo();
            event->accept();
            return;
        case HistoryKey::None:
            break;
    }
    QLineEdit::keyPressEvent(event);
}

}  // namespace marks::gui
