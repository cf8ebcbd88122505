// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCompleter>
#include <QStringList>

class QAbstractItemView;
class QKeyEvent;
class QLineEdit;

namespace marks::gui {

// A list of towns under a cell editor, narrowed as the user types to those
// that begin with the text, whatever the case. It never writes by itself:
// the text changes only when a row is taken (Enter on a row chosen with Down
// or Up, or a click), and then as an edit of the user's own, which the
// validator checks, the cell receives and the editor's undo takes back.
// Every other key reaches the editor as it would with no list: Escape closes
// the list alone, Enter with no row chosen ends the edit as always.
class TownCompleter : public QCompleter {
    Q_OBJECT

  public:
    // What the cell could not hold is left out of `towns`.
    TownCompleter(QLineEdit& editor, const QStringList& towns);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    static QStringList offerable(const QStringList& towns);
    void follow(const QString& text);
    void take(const QString& town);
    bool keyOnList(QKeyEvent& key);

    QLineEdit& editor_;
    // The completer's popup, deleted with it.
    QAbstractItemView* list_ = nullptr;
    // The taken town is an edit too; the list stays closed after it.
    bool taking_ = false;
};

}  // namespace marks::gui
