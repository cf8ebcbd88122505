// SPDX-License-Identifier: GPL-3.0-or-later
#include "workbook/WorkbookCommand.h"

#include "workbook/WorkbookFile.h"

#include <QDateTime>
#include <QMenu>

#include <utility>

namespace marks::gui {

namespace {

ExportCommand::Writer writerOf(WorkbookCommand::Maker make) {
    return [make = std::move(make)](const QString& path) -> std::optional<ExportCommand::Failure> {
        // Titled as its printed pages are headed: by the document.
        WorkbookSheet sheet = make();
        WorkbookFile workbook(sheet.name, QDateTime::currentDateTime());
        workbook.add(std::move(sheet));
        if (const std::optional<WorkbookError> failed = workbook.save(path)) {
            return ExportCommand::Failure{failed->reason(), failed->failure()};
        }
        return std::nullopt;
    };
}

}  // namespace

WorkbookCommand::WorkbookCommand(QWidget& window, QString fileName, Maker make, Ready ready)
    : ExportCommand(window,
                    {.command = QStringLiteral("Сохранить как таблицу…"),
                     .objectName = QStringLiteral("SaveWorkbook"),
                     .file = {QStringLiteral("Таблица Excel (*.xlsx)"), QStringLiteral("xlsx")},
                     .failure = QStringLiteral("Не удалось сохранить таблицу в файл «%1».")},
                    std::move(fileName), writerOf(std::move(make)), std::move(ready)) {}

void WorkbookCommand::addTo(QMenu& menu, QAction* before) {
    menu.insertAction(before, action());
    connect(&menu, &QMenu::aboutToShow, this, &WorkbookCommand::updateAction);
}

}  // namespace marks::gui
