// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid/CellGridModel.h"

#include "Cp1251Codec.h"
#include "map/TownChoices.h"

#include <QMetaObject>

#include <algorithm>

namespace marks::gui {

CellGridModel::CellGridModel(CellGrid& grid, int visibleRows, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid), visibleRows_(visibleRows) {
    grid_.setObserver([this](int column, int row) { cellChanged(column, row); });
}

CellGridModel::~CellGridModel() {
    grid_.setObserver({});
}

int CellGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : visibleRows_ - 1;
}

int CellGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid_.columnCount();
}

QVariant CellGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) {
        return {};
    }
    return Cp1251Codec::decode(grid_.cell(index.column(), index.row() + 1));
}

bool CellGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) {
        return false;
    }
    std::optional<std::string> bytes = Cp1251Codec::encode(value.toString());
    if (!bytes) {
        return false;
    }
    if (*bytes != grid_.cell(index.column(), index.row() + 1)) {
        grid_.setCell(index.column(), index.row() + 1, std::move(*bytes));
    }
    return true;
}

QVariant CellGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= grid_.columnCount()) {
        return {};
    }
    return Cp1251Codec::decode(grid_.cell(section, 0));
}

Qt::ItemFlags CellGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool CellGridModel::holdsText(int row, int column) const {
    return !grid_.cell(column, row + 1).empty();
}

bool CellGridModel::rowsHoldText(int first, int last) const {
    return first <= last && grid_.rowsHoldText(first + 1, last + 1);
}

QStringList CellGridModel::townChoices(int column) const {
    QStringList choices;
    for (const std::string& text : TownChoices::offered(grid_, column, 1, visibleRows_ - 1)) {
        choices.append(Cp1251Codec::decode(text));
    }
    return choices;
}

void CellGridModel::cellChanged(int column, int row) {
    if (row == 0) {
        headerDirty_ = true;
    } else if (row < visibleRows_) {
        const int modelRow = row - 1;
        if (dirtyBottom_ < dirtyTop_) {
            dirtyTop_ = dirtyBottom_ = modelRow;
            dirtyLeft_ = dirtyRight_ = column;
        } else {
            dirtyTop_ = std::min(dirtyTop_, modelRow);
            dirtyBottom_ = std::max(dirtyBottom_, modelRow);
            dirtyLeft_ = std::min(dirtyLeft_, column);
            dirtyRight_ = std::max(dirtyRight_, column);
        }
    } else {
        return;  // rows past the visible ones are kept but never shown
    }
    if (!flushQueued_) {
        flushQueued_ = true;
        QMetaObject::invokeMethod(this, &CellGridModel::flush, Qt::QueuedConnection);
    }
}

void CellGridModel::flush() {
    flushQueued_ = false;
    if (headerDirty_) {
        headerDirty_ = false;
        emit headerDataChanged(Qt::Horizontal, 0, grid_.columnCount() - 1);
    }
    if (dirtyBottom_ >= dirtyTop_) {
        const QModelIndex topLeft = index(dirtyTop_, dirtyLeft_);
        const QModelIndex bottomRight = index(dirtyBottom_, dirtyRight_);
        dirtyTop_ = 0;
        dirtyBottom_ = -1;
        emit dataChanged(topLeft, bottomRight, {Qt::DisplayRole, Qt::EditRole});
    }
}

}  // namespace marks::gui
