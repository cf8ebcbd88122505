// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include "records/CellGrid.h"

namespace marks::gui {

// Presents a CellGrid to a table view without copying it: grid row 0 is the
// fixed heading row (the view's horizontal header), grid rows 1 to
// visibleRows - 1 are the model's rows 0 onwards.
class CellGridModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    CellGridModel(CellGrid& grid, int visibleRows, QObject* parent = nullptr);
    ~CellGridModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Whether the cell's text is not empty; cheaper than its data.
    bool holdsText(int row, int column) const;
    // Whether any cell of rows `first` to `last` (the model's rows) holds
    // text; none does of no rows.
    bool rowsHoldText(int first, int last) const;
    // What the editor of a town column offers: the map's towns, then the
    // column's own texts (TownChoices).
    QStringList townChoices(int column) const;

  private:
    void cellChanged(int column, int row);
    void flush();

    CellGrid& grid_;
    int visibleRows_;
    // Changes made by the core are gathered and announced once, after the
    // operation, instead of once per cell.
    bool flushQueued_ = false;
    int dirtyTop_ = 0, dirtyBottom_ = -1, dirtyLeft_ = 0, dirtyRight_ = -1;
    bool headerDirty_ = false;
};

}  // namespace marks::gui
