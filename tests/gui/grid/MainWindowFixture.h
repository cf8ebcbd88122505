// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QFile>
#include <QItemSelectionModel>
#include <QTest>

#include "BoxRecorder.h"
#include "GuiTestSupport.h"
#include "grid/GridCommands.h"
#include "grid/StringGrid.h"
#include "records/CellRange.h"
#include "windows/Unit1.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"

namespace marks::gui::test {

// Selects grid cells, row 0 being the headings.
inline void selectCells(StringGrid& grid, const CellRange& range) {
    QAbstractItemModel* model = grid.model();
    grid.setCurrentIndex(model->index(range.top - 1, range.left));
    grid.selectionModel()->select(QItemSelection(model->index(range.top - 1, range.left),
                                                 model->index(range.bottom - 1, range.right)),
                                  QItemSelectionModel::ClearAndSelect);
}

inline bool editorOpen(const StringGrid& grid) {
    return grid.indexWidget(grid.currentIndex()) != nullptr;
}

// The main window as the user finds it after start, with no database.
struct MainWindow {
    BoxRecorder boxes;
    TForm3 form3;
    TForm2 form2{form3};
    TForm1 form{form2};

    // Without a database beside the program unless told to keep it.
    explicit MainWindow(bool keepDatabase = false) {
        if (!keepDatabase) {
            QFile::remove(databasePath());
        }
        if (showAndActivate(form)) {
            QCoreApplication::processEvents();
        }
        boxes.boxes.clear();
        form.Sg->setFocus();
    }
    StudentTable& table() { return form.studentTable(); }
    GridCommands& commands() { return form.commands(); }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(form.Sg, static_cast<Qt::Key>(key), modifiers);
        QCoreApplication::processEvents();
    }
};

}  // namespace marks::gui::test
