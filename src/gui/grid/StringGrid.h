// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTableView>

#include <initializer_list>

#include "records/CellGrid.h"

namespace marks::gui {

class CellEditDelegate;
class CellGridModel;

// A grid of cell texts with one fixed heading row (grid row 0), rows 24
// pixels high and columns of the given widths, each with its one-pixel grid
// line besides, widths fixed; range selection and in-place editing, with a
// spreadsheet's keys: Ctrl+arrows to the edge of the filled cells, Ctrl+End
// to the last filled cell, Shift with them to extend the selection, a click
// on a heading for its column, Escape to put the cell's text back, F2 to
// edit at the end of the text; a town column's editor offers towns as the
// user types.
class StringGrid : public QTableView {
    Q_OBJECT

  public:
    StringGrid(CellGrid& cells, int visibleRows, std::initializer_list<int> columnWidths,
               QWidget* parent = nullptr);

    CellGridModel* cellModel() const { return model_; }

    // Writes the open cell editor's text to its cell and closes it.
    void finishEditing();

    // The top of the table in view, its first cell current and selected.
    void showTop();

    // The editor of `column` offers the map's towns and the column's own
    // texts, narrowed as the user types.
    void offerTownsIn(int column);

  signals:
    // An in-place edit of the cell may begin; it has ended, or never began.
    // Escape's putting back of the cell's text comes as an edit of its own.
    void editingStarted(const QModelIndex& index);
    void editingFinished();
    // The in-place editor has opened over the cell; it is a QLineEdit.
    void editorOpened(QWidget* editor);

  protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;

  private:
    bool filled(int row, int column) const;
    QModelIndex dataEdge(const QModelIndex& from, int rowStep, int columnStep) const;
    QModelIndex lastFilledCell() const;
    void revertEdit();

    CellGridModel* model_;
    CellEditDelegate* delegate_;
    // The cell under the in-place editor and its text when editing began.
    QPersistentModelIndex editIndex_;
    QString editOriginal_;
};

}  // namespace marks::gui
