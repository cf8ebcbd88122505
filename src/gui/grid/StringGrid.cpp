// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid/StringGrid.h"

#include "grid/CellEditDelegate.h"
#include "grid/CellGridModel.h"

#include <QHeaderView>

namespace marks::gui {

namespace {
constexpr int kRowHeight = 24;
// Each grid line comes on top of its cell's size, after the cell.
constexpr int kGridLine = 1;
}  // namespace

StringGrid::StringGrid(CellGrid& cells, int visibleRows, std::initializer_list<int> columnWidths,
                       QWidget* parent)
    : QTableView(parent), model_(new CellGridModel(cells, visibleRows, this)) {
    setModel(model_);
    setItemDelegate(new CellEditDelegate(this));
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
    heading->setSectionsClickable(false);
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
        emit editingStarted(index);
    }
    const bool editing = QTableView::edit(index, trigger, event);
    if (announce && state() != EditingState) {
        emit editingFinished();
    }
    if (announce && editing) {
        if (QWidget* editor = indexWidget(index)) {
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
}

}  // namespace marks::gui
