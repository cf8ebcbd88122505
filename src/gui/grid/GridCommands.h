// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QKeySequence>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

#include "records/CellGrid.h"
#include "records/CellRange.h"
#include "records/ChangeRecorder.h"
#include "records/UndoHistory.h"

class QAction;
class QMenu;

namespace marks::gui {

class StringGrid;

// The spreadsheet commands of a grid: cut, copy, paste, delete, undo and
// redo, with their usual shortcuts and a context menu. Each command is
// enabled only when it can act. A read-only grid copies and nothing else;
// an editable one writes only inside its writable range and keeps every
// change, finished cell edits included, in its undo history.
class GridCommands : public QObject {
    Q_OBJECT

  public:
    // Copy only.
    GridCommands(StringGrid& view, CellGrid& cells);
    // Every command; `writable` in grid coordinates (row 0 is the headings).
    GridCommands(StringGrid& view, CellGrid& cells, const CellRange& writable);
    ~GridCommands() override;

    // Runs an operation that may change any cell of `range` and keeps what
    // it changed as one undo step, also when it fails part-way.
    void recordChange(const CellRange& range, const std::function<void()>& operation);

    // Nothing before now can be undone.
    void clearHistory();

    // Undo and redo answer their keys wherever the focus is in the grid's
    // window, after a click on a button too; the in-place editor keeps them
    // for its own text.
    void extendHistoryKeysToWindow();

    // A copy of the whole grid ends after the last row whose cell in
    // `column` holds text; a selection of some rows copies them as they are.
    void endWholeCopyAtLastRowWith(int column) { keyColumn_ = column; }

    // The selected rectangle in grid coordinates; empty when nothing is selected.
    CellRange selection() const;
    const UndoHistory* history() const { return history_.get(); }

    QAction* undoAction() const { return undo_; }
    QAction* redoAction() const { return redo_; }
    QAction* cutAction() const { return cut_; }
    QAction* copyAction() const { return copy_; }
    QAction* pasteAction() const { return paste_; }
    QAction* deleteAction() const { return delete_; }
    QMenu* contextMenu() const { return menu_; }

  public slots:
    void undo();
    void redo();
    void cut();
    void copy();
    void paste();
    void deleteCells();
    void updateActions();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QAction* addCommand(const QString& text, QKeySequence::StandardKey standard,
                        std::initializer_list<QKeySequence> expected, void (GridCommands::*slot)());
    void clipboardChanged();
    void showMenu(const QPoint& position);
    void select(const CellRange& range);
    void pushStep(UndoStep step);
    void editStarted(int column, int row);
    void editFinished();
    bool holdsText(const CellRange& range) const;
    CellRange copiedRange() const;
    bool pasteFromEditor(QWidget* editor);

    StringGrid& view_;
    CellGrid& cells_;
    CellRange writable_;
    // Only an editable grid has one.
    std::unique_ptr<UndoHistory> history_;
    // The cell under the in-place editor, as it was when editing began.
    std::optional<ChangeRecorder> edit_;
    QAction* undo_;
    QAction* redo_;
    QAction* cut_;
    QAction* copy_;
    QAction* paste_;
    QAction* delete_;
    QMenu* menu_;
    bool clipboardHasText_ = false;
    std::optional<int> keyColumn_;
};

}  // namespace marks::gui
