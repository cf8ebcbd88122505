// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace marks::gui {

// Asks where to save a file of one of a few kinds. A bare name takes the
// chosen kind's suffix inside the dialog, before it asks about replacing a
// file, so «Отчёт» never replaces «Отчёт.pdf» unasked.
class SaveFileDialog {
  public:
    struct Kind {
        QString filter;  // "Документ PDF (*.pdf)"
        QString suffix;  // "pdf"
    };

    // Where the next document goes: the documents folder the first time,
    // then the folder last used, for every window and kind alike.
    static QString documentFolder();
    static void setDocumentFolder(QString folder);

    // The chosen path, or an empty one when the user cancels. The first kind
    // is chosen at first; `chosen` receives the index of the kind in force.
    static QString ask(QWidget& parent, const QString& title, const QString& proposedPath,
                       const QList<Kind>& kinds, qsizetype* chosen = nullptr);
};

}  // namespace marks::gui
