#include "CellEditDelegate.h"

#include "CellTextValidator.h"

#include <QApplication>
#include <QLineEdit>
#include <QToolTip>

namespace marks::gui {

QWidget* CellEditDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                                        const QModelIndex& /*index*/) const {
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->setObjectName(QStringLiteral("InplaceEdit"));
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
    return editor;
}

void CellEditDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* lineEdit = qobject_cast<QLineEdit*>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    // The cell echoes the editor's own change back; leave the cursor alone then.
    if (lineEdit != nullptr && lineEdit->text() == text) {
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

}  // namespace marks::gui
