// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStyledItemDelegate>

namespace marks::gui {

// An in-place cell editor whose every change reaches the cell at once, so a
// button pressed right after typing sees the typed text.
class CellEditDelegate : public QStyledItemDelegate {
    Q_OBJECT

  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;

    // The editor of `column` offers towns as the user types (TownCompleter).
    void offerTownsIn(int column) { townColumn_ = column; }

    // More characters than any cell is wide; the rest of a text is not drawn.
    static constexpr qsizetype kShownCharacters = 4096;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

  private:
    int townColumn_ = -1;
};

}  // namespace marks::gui
