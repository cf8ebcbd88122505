// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

#include "widgets/ExportCommand.h"
#include "workbook/WorkbookSheet.h"

class QAction;
class QMenu;
class QWidget;

namespace marks::gui {

// «Сохранить как таблицу…»: a grid's content as a spreadsheet file. The
// sheet is made afresh from the window each time.
class WorkbookCommand : public ExportCommand {
    Q_OBJECT

  public:
    using Maker = std::function<WorkbookSheet()>;

    WorkbookCommand(QWidget& window, QString fileName, Maker make, Ready ready);

    // Puts the command into a menu just before `before`.
    void addTo(QMenu& menu, QAction* before);
};

}  // namespace marks::gui
