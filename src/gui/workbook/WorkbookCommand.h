// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <functional>

#include "workbook/WorkbookSheet.h"

class QAbstractItemView;
class QAction;
class QMenu;
class QWidget;

namespace marks::gui {

// «Сохранить как таблицу…»: a grid's content as a spreadsheet file,
// enabled only while there is something to write. The sheet is made
// afresh from the window each time.
class WorkbookCommand : public QObject {
    Q_OBJECT

  public:
    using Maker = std::function<WorkbookSheet()>;
    using Ready = std::function<bool()>;

    WorkbookCommand(QWidget& window, QString fileName, Maker make, Ready ready);

    // Puts the command into a menu just before `before`.
    void addTo(QMenu& menu, QAction* before);
    // Keeps the command's state with what a grid shows and selects.
    void follow(const QAbstractItemView& grid);

    QAction* action() const { return action_; }

    // Writes the window's sheet; shows the error box and gives false when
    // it fails.
    bool saveTo(const QString& path) const;

  public slots:
    void save();
    void updateAction();

  private:
    QWidget& window_;
    QString fileName_;
    Maker make_;
    Ready ready_;
    QAction* action_;
};

}  // namespace marks::gui
