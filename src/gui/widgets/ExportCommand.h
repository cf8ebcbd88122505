// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

#include "widgets/SaveFileDialog.h"

class QAbstractItemView;
class QAction;
class QWidget;

namespace marks::gui {

// A window's document to a file of one kind, as «Сохранить как PDF…» and
// «Сохранить как таблицу…» do it: the document's name proposed in the
// folder last used, the user asked, a bare name given the kind's suffix,
// the file written, and the error box when that fails. Enabled only while
// there is something to write. The kind says only how it writes.
class ExportCommand : public QObject {
    Q_OBJECT

  public:
    // What the user can mend about a file that was not written; often
    // nothing to say.
    struct Failure {
        QString reason;
        // The box's whole text instead, when what failed was not the file.
        QString text = {};
    };
    // Writes the window's document at the path; nothing when it did.
    using Writer = std::function<std::optional<Failure>(const QString& path)>;
    using Ready = std::function<bool()>;

    struct Kind {
        QString command;     // «Сохранить как PDF…»
        QString objectName;  // "SavePdf"
        SaveFileDialog::Kind file;
        // The error box's text, %1 the file.
        QString failure;
    };

    ExportCommand(QWidget& window, Kind kind, QString fileName, Writer write, Ready ready);

    QAction* action() const { return action_; }

    // Keeps the command's state with what a grid shows and selects.
    void follow(const QAbstractItemView& grid);
    // Asks over `parent` where to write, and writes there; false when the
    // user cancels, there is nothing to write, or the writing fails.
    bool ask(QWidget& parent);
    // Writes the document; shows the error box and gives false when it fails.
    bool saveTo(const QString& path) const;

  public slots:
    void save();
    void updateAction();

  private:
    QWidget& window_;
    Kind kind_;
    QString fileName_;
    Writer write_;
    Ready ready_;
    QAction* action_;
};

}  // namespace marks::gui
