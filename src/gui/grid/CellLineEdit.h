// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>

class QKeyEvent;

namespace marks::gui {

// The in-place cell editor. Its undo and redo keys stay its own on every
// platform, so that a window-wide undo of the table never fires while the
// user is typing: the keys of every platform's scheme (Ctrl+Z, Ctrl+Y,
// Ctrl+Shift+Z) undo and redo the text being typed.
class CellLineEdit : public QLineEdit {
    Q_OBJECT

  public:
    using QLineEdit::QLineEdit;

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    enum class HistoryKey { None, Undo, Redo };
    static HistoryKey historyKey(const QKeyEvent& key);
};

}  // namespace marks::gui
