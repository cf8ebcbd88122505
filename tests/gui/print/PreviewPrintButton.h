// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAction>
#include <QCoreApplication>
#include <QPrintPreviewDialog>

namespace marks::gui::test {

// The print preview's own print button: the action named as Qt names it.
inline QAction* previewPrintButton(QPrintPreviewDialog& preview) {
    const QString print = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    for (QAction* action : preview.findChildren<QAction*>()) {
        if (action->text() == print) {
            return action;
        }
    }
    return nullptr;
}

}  // namespace marks::gui::test
