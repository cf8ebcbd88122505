// SPDX-License-Identifier: GPL-3.0-or-later
#include "rows/DocumentRows.h"

#include "grid/CellGridModel.h"

#include <algorithm>
#include <utility>

namespace marks::gui {

namespace {

bool isBlock(const CellRange& selection) {
    return !selection.empty() &&
           (selection.left != selection.right || selection.top != selection.bottom);
}

QString textOf(const CellGridModel& cells, int row, int column) {
    return cells.index(row, column).data().toString();
}

QString headingOf(const CellGridModel& cells, int column) {
    return cells.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

}  // namespace

DocumentRows::DocumentRows(QStringList headings, QList<int> columns, QList<QStringList> rows)
    : headings_(std::move(headings)), columns_(std::move(columns)), rows_(std::move(rows)) {}

DocumentRows DocumentRows::classList(const CellGridModel& cells, const CellRange& selection) {
    // In grid rows: the model's row r is the grid's row r + 1.
    CellRange block{0, 1, cells.columnCount() - 1, 0};
    if (isBlock(selection)) {
        block = {selection.left, std::max(1, selection.top), selection.right, selection.bottom};
    } else {
        for (int row = cells.rowCount(); row >= 1; --row) {
            if (cells.rowsHoldText(row - 1, row - 1)) {
                block.bottom = row;
                break;
            }
        }
    }
    QStringList headings;
    QList<int> columns;
    for (int column = block.left; column <= block.right; ++column) {
        headings << headingOf(cells, column);
        columns << column;
    }
    QList<QStringList> rows;
    for (int row = block.top; row <= block.bottom; ++row) {
        QStringList texts;
        for (int column = block.left; column <= block.right; ++column) {
            texts << textOf(cells, row - 1, column);
        }
        rows << texts;
    }
    return {headings, columns, rows};
}

DocumentRows DocumentRows::ranking(const CellGridModel& cells, int keyColumn) {
    QStringList headings{QStringLiteral("Место")};
    QList<int> columns{kAddedColumn};
    for (int column = 0; column < cells.columnCount(); ++column) {
        headings << headingOf(cells, column);
        columns << column;
    }
    QList<QStringList> rows;
    for (int row = 0; row < cells.rowCount(); ++row) {
        if (!cells.holdsText(row, keyColumn)) {
            continue;
        }
        QStringList texts{QString::number(rows.size() + 1)};
        for (int column = 0; column < cells.columnCount(); ++column) {
            texts << textOf(cells, row, column);
        }
        rows << texts;
    }
    return {headings, columns, rows};
}

bool DocumentRows::hasClassList(const CellGridModel& cells, const CellRange& selection) {
    return isBlock(selection) || cells.rowsHoldText(0, cells.rowCount() - 1);
}

bool DocumentRows::hasRanking(const CellGridModel& cells, int keyColumn) {
    for (int row = 0; row < cells.rowCount(); ++row) {
        if (cells.holdsText(row, keyColumn)) {
            return true;
        }
    }
    return false;
}

}  // namespace marks::gui
