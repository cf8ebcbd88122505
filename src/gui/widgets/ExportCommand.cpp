// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/ExportCommand.h"

#include "ErrorHandling.h"
#include "MessageBoxes.h"

#include <QAbstractItemView>
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include <utility>

namespace marks::gui {

ExportCommand::ExportCommand(QWidget& window, Kind kind, QString fileName, Writer write,
                             Ready ready)
    : QObject(&window),
      window_(window),
      kind_(std::move(kind)),
      fileName_(std::move(fileName)),
      write_(std::move(write)),
      ready_(std::move(ready)) {
    action_ = new QAction(kind_.command, this);
    action_->setObjectName(kind_.objectName);
    action_->setShortcutVisibleInContextMenu(true);
    connect(action_, &QAction::triggered, this, &ExportCommand::save);
    updateAction();
}

void ExportCommand::follow(const QAbstractItemView& grid) {
    const QAbstractItemModel* model = grid.model();
    connect(model, &QAbstractItemModel::dataChanged, this, &ExportCommand::updateAction);
    connect(model, &QAbstractItemModel::modelReset, this, &ExportCommand::updateAction);
    connect(grid.selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ExportCommand::updateAction);
    updateAction();
}

void ExportCommand::updateAction() {
    action_->setEnabled(ready_());
}

void ExportCommand::save() {
    ask(window_);
}

bool ExportCommand::ask(QWidget& parent) {
    updateAction();
    if (!action_->isEnabled()) {
        return false;
    }
    // The dialog's title is the command's, without its dots.
    QString title = kind_.command;
    title.remove(u'…');
    const QString path = SaveFileDialog::ask(
        parent, title, QDir(SaveFileDialog::documentFolder()).filePath(fileName_), {kind_.file});
    if (path.isEmpty()) {
        return false;
    }
    SaveFileDialog::setDocumentFolder(QFileInfo(path).absolutePath());
    return saveTo(path);
}

bool ExportCommand::saveTo(const QString& path) const {
    // A writer that throws has failed too: its box comes first, then this one.
    std::optional<Failure> failed = Failure{};
    ErrorHandling::run([&] { failed = write_(path); });
    if (failed) {
        QString text = failed->text;
        if (text.isEmpty()) {
            text = kind_.failure.arg(QDir::toNativeSeparators(path));
            if (!failed->reason.isEmpty()) {
                text += u' ' + failed->reason;
            }
        }
        MessageBoxes::error(text);
    }
    return !failed;
}

}  // namespace marks::gui
