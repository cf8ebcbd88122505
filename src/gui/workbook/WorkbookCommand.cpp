// SPDX-License-Identifier: GPL-3.0-or-later
#include "workbook/WorkbookCommand.h"

#include "ErrorHandling.h"
#include "MessageBoxes.h"
#include "widgets/SaveFileDialog.h"
#include "workbook/WorkbookFile.h"

#include <QAbstractItemView>
#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QWidget>

#include <utility>

namespace marks::gui {

namespace {

const QString kWorkbookFilter = QStringLiteral("Таблица Excel (*.xlsx)");

}  // namespace

WorkbookCommand::WorkbookCommand(QWidget& window, QString fileName, Maker make, Ready ready)
    : QObject(&window),
      window_(window),
      fileName_(std::move(fileName)),
      make_(std::move(make)),
      ready_(std::move(ready)) {
    action_ = new QAction(QStringLiteral("Сохранить как таблицу…"), this);
    action_->setObjectName(QStringLiteral("SaveWorkbook"));
    action_->setShortcutVisibleInContextMenu(true);
    connect(action_, &QAction::triggered, this, &WorkbookCommand::save);
    updateAction();
}

void WorkbookCommand::addTo(QMenu& menu, QAction* before) {
    menu.insertAction(before, action_);
    connect(&menu, &QMenu::aboutToShow, this, &WorkbookCommand::updateAction);
}

void WorkbookCommand::follow(const QAbstractItemView& grid) {
    const QAbstractItemModel* model = grid.model();
    connect(model, &QAbstractItemModel::dataChanged, this, &WorkbookCommand::updateAction);
    connect(model, &QAbstractItemModel::modelReset, this, &WorkbookCommand::updateAction);
    connect(grid.selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &WorkbookCommand::updateAction);
    updateAction();
}

void WorkbookCommand::updateAction() {
    action_->setEnabled(ready_());
}

void WorkbookCommand::save() {
    updateAction();
    if (!action_->isEnabled()) {
        return;
    }
    const QString path =
        SaveFileDialog::ask(window_, QStringLiteral("Сохранить как таблицу"),
                            QDir(SaveFileDialog::documentFolder()).filePath(fileName_),
                            {{kWorkbookFilter, QStringLiteral("xlsx")}});
    if (path.isEmpty()) {
        return;
    }
    SaveFileDialog::documentFolder() = QFileInfo(path).absolutePath();
    saveTo(path);
}

bool WorkbookCommand::saveTo(const QString& path) const {
    bool saved = false;
    QString reason;
    ErrorHandling::run([&] {
        // Titled as its printed pages are headed: by the document.
        WorkbookSheet sheet = make_();
        WorkbookFile workbook(sheet.name, QDateTime::currentDateTime());
        workbook.add(std::move(sheet));
        saved = workbook.save(path, &reason);
    });
    if (!saved) {
        QString text = QStringLiteral("Не удалось сохранить таблицу в файл «%1».")
                           .arg(QDir::toNativeSeparators(path));
        if (!reason.isEmpty()) {
            text += u' ' + reason;
        }
        MessageBoxes::error(text);
    }
    return saved;
}

}  // namespace marks::gui
