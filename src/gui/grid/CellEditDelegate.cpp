// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid/CellEditDelegate.h"

#include "grid/CellGridModel.h"
#include "grid/CellLineEdit.h"
#include "grid/CellTextValidator.h"
#include "grid/TownCompleter.h"

#include <QApplication>
#include <QLineEdit>
#include <QToolTip>

#include <limits>

namespace marks::gui {

QWidget* CellEditDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                                        const QModelIndex& index) const {
    auto* editor = new CellLineEdit(parent);
    editor->setFrame(false);
    editor->setObjectName(QStringLiteral("InplaceEdit"));
    // A cell has no length limit; the editor's own would cut a long one.
    editor->setMaxLength(std::numeric_limits<int>::max());
    auto* validator = new CellTextValidator(editor);
    editor->setValidator(validator);
    connect(validator, &CellTextValidator::refused, editor, [editor](QChar character) {
        QApplication::beep();
        const QString shown =
            character.isPrint()
                ? QString(character)
                : QStringLiteral("U+%1").arg(character.unicode(), 4, 16, QLatin1Char('0'));
        QToolTip::showText(editor->mapToGlobal(QPoint(0, editor->height())),
                           QStringLiteral("Символ «%1» нельзя ввести в ячейку.").arg(shown),
                           editor);
    });
    connect(editor, &QLineEdit::textEdited, this, [this, editor]() {
        // Hand every change to the cell straight away.
        emit const_cast<CellEditDelegate*>(this)->commitData(editor);
    });
    if (index.column() == townColumn_) {
        // Asked as the editor opens, so the column's latest texts are offered.
        if (const auto* cells = qobject_cast<const CellGridModel*>(index.model())) {
            new TownCompleter(*editor, cells->townChoices(index.column()));
        }
    }
    return editor;
}

void CellEditDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* lineEdit = qobject_cast<QLineEdit*>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    // The cell echoes the editor's own change back; leave the cursor alone then.
    if (lineEdit != nullptr && lineEdit->text() == text) {
        return;
    }
    if (auto* validator = editor->findChild<CellTextValidator*>()) {
        validator->setOriginal(text);
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void CellEditDelegate::initStyleOption(QStyleOptionViewItem* option,
                                       const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // Only the beginning of a long text can show in a cell, and the text
    // layout gives up on very long ones, drawing nothing at all.
    if (option->text.size() > kShownCharacters) {
        option->text.truncate(kShownCharacters);
    }
}

}  // namespace marks::gui
