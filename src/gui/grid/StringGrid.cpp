// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid/StringGrid.h"

#include "grid/CellEditDelegate.h"
#include "grid/CellGridModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

namespace marks::gui {

namespace {
constexpr int kRowHeight = 24;
// Each grid line comes on top of its cell's size, after the cell.
constexpr int kGridLine = 1;
}  // namespace

StringGrid::StringGrid(CellGrid& cells, int visibleRows, std::initializer_list<int> columnWidths,
                       QWidget* parent)
    : QTableView(parent),
      model_(new CellGridModel(cells, visibleRows, this)),
      delegate_(new CellEditDelegate(this)) {
    setModel(model_);
    setItemDelegate(delegate_);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // As on the desktop's grids: typing, F2 or a double click opens the
    // editor, a click only makes the cell current, so that click and Ctrl+V
    // pastes into the grid.
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::DoubleClicked);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(kRowHeight + kGridLine);
    verticalHeader()->setDefaultSectionSize(kRowHeight + kGridLine);

    QHeaderView* heading = horizontalHeader();
    // A click on a heading selects its column, as in a spreadsheet.
    heading->setSectionsClickable(true);
    heading->setHighlightSections(false);
    heading->setSectionResizeMode(QHeaderView::Fixed);
    heading->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    heading->setFixedHeight(kRowHeight + kGridLine);
    heading->setStretchLastSection(false);
    int column = 0;
    for (const int width : columnWidths) {
        setColumnWidth(column++, width + kGridLine);
    }
}

bool StringGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // The key that opens the editor already reaches the cell inside the
    // base call, so the start is announced before it, and taken back when
    // no editor opened.
    const bool announce = index.isValid() && state() != EditingState;
    if (announce) {
        editIndex_ = index;
        editOriginal_ = index.data(Qt::EditRole).toString();
        emit editingStarted(index);
    }
    const bool editing = QTableView::edit(index, trigger, event);
    if (announce && state() != EditingState) {
        emit editingFinished();
    }
    if (announce && editing) {
        if (QWidget* editor = indexWidget(index)) {
            // F2 goes on with the text, as a spreadsheet's does; a typed key
            // replaces it.
            if (auto* line = qobject_cast<QLineEdit*>(editor); line && trigger == EditKeyPressed) {
                line->deselect();
                line->end(false);
            }
            emit editorOpened(editor);
        }
    }
    return editing;
}

void StringGrid::finishEditing() {
    if (state() != EditingState) {
        return;
    }
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void StringGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    QTableView::closeEditor(editor, hint);
    emit editingFinished();
    // Escape: the typing has reached the cell already, so putting the text
    // back is a change of its own.
    if (hint == QAbstractItemDelegate::RevertModelCache) {
        revertEdit();
    }
}

void StringGrid::revertEdit() {
    const QModelIndex index = editIndex_;
    if (!index.isValid() || index.data(Qt::EditRole).toString() == editOriginal_) {
        return;
    }
    emit editingStarted(index);
    model_->setData(index, editOriginal_, Qt::EditRole);
    emit editingFinished();
}

void StringGrid::offerTownsIn(int column) {
    delegate_->offerTownsIn(column);
}

void StringGrid::showTop() {
    setCurrentIndex(model_->index(0, 0));
    scrollToTop();
}

bool StringGrid::filled(int row, int column) const {
    return model_->holdsText(row, column);
}

// Where Ctrl+arrow goes: along a run of filled cells to its last one, else
// to the next filled cell, else to the edge of the table.
QModelIndex StringGrid::dataEdge(const QModelIndex& from, int rowStep, int columnStep) const {
    const auto inside = [this](int row, int column) {
        return row >= 0 && row < model_->rowCount() && column >= 0 &&
               column < model_->columnCount();
    };
    int row = from.row() + rowStep;
    int column = from.column() + columnStep;
    if (!inside(row, column)) {
        return from;
    }
    const bool alongRun = filled(from.row(), from.column()) && filled(row, column);
    while (inside(row + rowStep, column + columnStep) &&
           (alongRun ? filled(row + rowStep, column + columnStep) : !filled(row, column))) {
        row += rowStep;
        column += columnStep;
    }
    return model_->index(row, column);
}

// The corner of the filled cells: the last row and the last column that hold
// any text; the first cell when none does.
QModelIndex StringGrid::lastFilledCell() const {
    int lastRow = 0;
    int lastColumn = 0;
    for (int row = 0; row < model_->rowCount(); ++row) {
        for (int column = 0; column < model_->columnCount(); ++column) {
            if (filled(row, column)) {
                lastRow = row;
                lastColumn = std::max(lastColumn, column);
            }
        }
    }
    return model_->index(lastRow, lastColumn);
}

QModelIndex StringGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex current = currentIndex();
    if (current.isValid() && modifiers.testFlag(Qt::ControlModifier)) {
        switch (action) {
            case MoveUp:
                return dataEdge(current, -1, 0);
            case MoveDown:
                return dataEdge(current, 1, 0);
            case MoveLeft:
                return dataEdge(current, 0, -1);
            case MoveRight:
                return dataEdge(current, 0, 1);
            case MoveEnd:
                return lastFilledCell();
            default:
                break;
        }
    }
    return QTableView::moveCursor(action, modifiers);
}

QItemSelectionModel::SelectionFlags StringGrid::selectionCommand(const QModelIndex& index,
                                                                 const QEvent* event) const {
    // The item views take Ctrl with a move for a move alone; with Shift it
    // extends the selection from its anchor, as Shift alone does.
    if (event != nullptr && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        const Qt::KeyboardModifiers both = Qt::ControlModifier | Qt::ShiftModifier;
        switch (key->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Home:
            case Qt::Key_End:
                if ((key->modifiers() & both) == both) {
                    return QItemSelectionModel::SelectCurrent;
                }
                break;
            default:
                break;
        }
    }
    return QTableView::selectionCommand(index, event);
}

}  // namespace marks::gui
