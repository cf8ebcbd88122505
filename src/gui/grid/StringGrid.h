// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTableView>

#include <initializer_list>

#include "records/CellGrid.h"

namespace marks::gui {

class CellGridModel;

// A grid of cell texts with one fixed heading row (grid row 0), rows 24
// pixels high and columns of the given widths, each with its one-pixel grid
// line besides, widths fixed; range selection and in-place editing.
class StringGrid : public QTableView {
    Q_OBJECT

  public:
    StringGrid(CellGrid& cells, int visibleRows, std::initializer_list<int> columnWidths,
               QWidget* parent = nullptr);

    CellGridModel* cellModel() const { return model_; }

    // Writes the open cell editor's text to its cell and closes it.
    void finishEditing();

  signals:
    // An in-place edit of the cell may begin; it has ended, or never began.
    void editingStarted(const QModelIndex& index);
    void editingFinished();
    // The in-place editor has opened over the cell; it is a QLineEdit.
    void editorOpened(QWidget* editor);

  protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

  private:
    CellGridModel* model_;
};

}  // namespace marks::gui
