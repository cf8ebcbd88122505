// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid/TownCompleter.h"

#include "grid/CellTextValidator.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <algorithm>
#include <iterator>

namespace marks::gui {

TownCompleter::TownCompleter(QLineEdit& editor, const QStringList& towns)
    : QCompleter(offerable(towns), &editor), editor_(editor) {
    setCompletionMode(QCompleter::PopupCompletion);
    setCaseSensitivity(Qt::CaseInsensitive);
    setFilterMode(Qt::MatchStartsWith);
    // Not the editor's own completer: that one would write a chosen row
    // into the text at once, and take a row without the cell hearing of it.
    setWidget(&editor);
    list_ = popup();
    list_->setObjectName(QStringLiteral("TownList"));
    connect(&editor, &QLineEdit::textEdited, this, &TownCompleter::follow);
    connect(this, qOverload<const QString&>(&QCompleter::activated), this, &TownCompleter::take);
}

QStringList TownCompleter::offerable(const QStringList& towns) {
    QStringList kept;
    std::copy_if(towns.begin(), towns.end(), std::back_inserter(kept), [](const QString& town) {
        return CellTextValidator::firstRefused(town).isNull();
    });
    return kept;
}

void TownCompleter::follow(const QString& text) {
    if (taking_) {
        return;
    }
    if (text.isEmpty()) {
        list_->hide();
        return;
    }
    setCompletionPrefix(text);
    // The town column is narrow: the list takes the width of its longest name.
    const int scrollBar =
        completionCount() > maxVisibleItems() ? list_->verticalScrollBar()->sizeHint().width() : 0;
    const int width = std::max(editor_.width(),
                               list_->sizeHintForColumn(0) + 2 * list_->frameWidth() + scrollBar);
    // Hides the list when no town begins with the text.
    complete(QRect(0, 0, width, editor_.height()));
}

void TownCompleter::take(const QString& town) {
    const QScopedValueRollback<bool> taking(taking_, true);
    editor_.selectAll();
    editor_.insert(town);
}

bool TownCompleter::eventFilter(QObject* watched, QEvent* event) {
    // Making the list sends events here before it exists.
    if (list_ == nullptr) {
        return QCompleter::eventFilter(watched, event);
    }
    if (watched == &editor_ && event->type() == QEvent::Hide) {
        // The editor closed.
        list_->hide();
    }
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        return keyOnList(*static_cast<QKeyEvent*>(event));
    }
    return QCompleter::eventFilter(watched, event);
}

// While the list shows it has the keyboard. It keeps the keys that move in
// it and take a row; the editor gets every other key through its filters,
// the grid's and the delegate's, as if the list were not there. So does a
// key that still reaches the closed list, as the offscreen platform sends.
bool TownCompleter::keyOnList(QKeyEvent& key) {
    if (list_->isVisible()) {
        switch (key.key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
                return QCompleter::eventFilter(list_, &key);
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (const QModelIndex chosen = list_->currentIndex(); chosen.isValid()) {
                    list_->hide();
                    take(chosen.data(completionRole()).toString());
                    return true;
                }
                [[fallthrough]];
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
                // The edit ends as it would with no list.
                list_->hide();
                break;
            default:
                if (key.matches(QKeySequence::Cancel)) {
                    list_->hide();
                    return true;
                }
                break;
        }
    }
    QCoreApplication::sendEvent(&editor_, &key);
    if (!editor_.hasFocus()) {
        list_->hide();
    }
    return true;
}

}  // namespace marks::gui
