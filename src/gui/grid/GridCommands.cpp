// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid/GridCommands.h"

#include "Cp1251Codec.h"
#include "ErrorHandling.h"
#include "MessageBoxes.h"
#include "grid/ClipboardHtml.h"
#include "grid/StringGrid.h"
#include "records/CellBlock.h"
#include "records/ClipboardText.h"
#include "records/EPasteRefused.h"
#include "records/PasteEncoding.h"
#include "records/RangeEdit.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>

#include <algorithm>

namespace marks::gui {

namespace {

// The platform's own keys for a command first, then those a spreadsheet
// user expects everywhere.
QList<QKeySequence> keysFor(QKeySequence::StandardKey standard,
                            std::initializer_list<QKeySequence> expected) {
    QList<QKeySequence> keys = QKeySequence::keyBindings(standard);
    for (const QKeySequence& key : expected) {
        if (!keys.contains(key)) {
            keys.append(key);
        }
    }
    return keys;
}

std::optional<std::string> toCellText(std::string_view utf8) {
    return Cp1251Codec::encode(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

// The clipboard's cells as UTF-8 texts: its HTML table when it offers one,
// else its plain text.
CellBlock clipboardBlock() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr) {
        return {};
    }
    if (data->hasHtml()) {
        if (std::optional<CellBlock> table = ClipboardHtml::parse(data->html())) {
            return std::move(*table);
        }
    }
    const QByteArray text = data->text().toUtf8();
    return ClipboardText::parse(std::string_view(text.constData(), text.size()));
}

bool isPasteKey(const QKeyEvent& key) {
    const QKeyCombination combination = key.keyCombination();
    return key.matches(QKeySequence::Paste) ||
           combination == QKeyCombination(Qt::CTRL | Qt::Key_V) ||
           combination == QKeyCombination(Qt::SHIFT | Qt::Key_Insert);
}

QString codeOf(char32_t code) {
    return QStringLiteral("U+%1").arg(QString::number(code, 16).toUpper().rightJustified(4, u'0'));
}

// The refused character as the message shows it: itself beside its code; a
// mark that combines with the letter before it on a dotted circle, an
// invisible one by its code alone.
QString shownCharacter(char32_t code) {
    const QString character = QString::fromUcs4(&code, 1);
    switch (QChar::category(code)) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
            return QStringLiteral("«\u25CC%1» (%2)").arg(character, codeOf(code));
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Other_NotAssigned:
        case QChar::Other_PrivateUse:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return codeOf(code);
        default:
            return QStringLiteral("«%1» (%2)").arg(character, codeOf(code));
    }
}

QString refusedCharacter(std::optional<char32_t> code) {
    if (!code) {
        return QStringLiteral("символ, которого нет в кодировке Windows-1251");
    }
    switch (*code) {
        case U'\r':
            return QStringLiteral("символ возврата каретки");
        case U'\n':
            return QStringLiteral("символ перевода строки");
        case U'\x1A':
            return QStringLiteral("символ Ctrl-Z");
        default:
            return QStringLiteral("символ %1, которого нет в кодировке Windows-1251")
                .arg(shownCharacter(*code));
    }
}

}  // namespace

GridCommands::GridCommands(StringGrid& view, CellGrid& cells)
    : GridCommands(view, cells, CellRange{}) {}

GridCommands::GridCommands(StringGrid& view, CellGrid& cells, const CellRange& writable)
    : QObject(&view), view_(view), cells_(cells), writable_(writable) {
    if (!writable_.empty()) {
        history_ = std::make_unique<UndoHistory>();
    }
    undo_ = addCommand(QStringLiteral("Отменить"), QKeySequence::Undo,
                       {QKeySequence(Qt::CTRL | Qt::Key_Z)}, &GridCommands::undo);
    redo_ = addCommand(
        QStringLiteral("Повторить"), QKeySequence::Redo,
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
        &GridCommands::redo);
    cut_ = addCommand(QStringLiteral("Вырезать"), QKeySequence::Cut,
                      {QKeySequence(Qt::CTRL | Qt::Key_X)}, &GridCommands::cut);
    copy_ =
        addCommand(QStringLiteral("Копировать"), QKeySequence::Copy,
                   {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)},
                   &GridCommands::copy);
    paste_ =
        addCommand(QStringLiteral("Вставить"), QKeySequence::Paste,
                   {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)},
                   &GridCommands::paste);
    delete_ = addCommand(QStringLiteral("Удалить"), QKeySequence::Delete,
                         {QKeySequence(Qt::Key_Delete)}, &GridCommands::deleteCells);

    menu_ = new QMenu(&view_);
    menu_->setObjectName(QStringLiteral("GridMenu"));
    menu_->addAction(undo_);
    menu_->addAction(redo_);
    menu_->addSeparator();
    menu_->addAction(cut_);
    menu_->addAction(copy_);
    menu_->addAction(paste_);
    menu_->addAction(delete_);

    view_.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&view_, &QWidget::customContextMenuRequested, this, &GridCommands::showMenu);
    connect(view_.selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &GridCommands::updateActions);
    connect(view_.selectionModel(), &QItemSelectionModel::currentChanged, this,
            &GridCommands::updateActions);
    connect(view_.model(), &QAbstractItemModel::dataChanged, this, &GridCommands::updateActions);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &GridCommands::clipboardChanged);
    if (history_) {
        connect(&view_, &StringGrid::editingStarted, this,
                [this](const QModelIndex& index) { editStarted(index.column(), index.row() + 1); });
        connect(&view_, &StringGrid::editingFinished, this, &GridCommands::editFinished);
        connect(&view_, &StringGrid::editorOpened, this,
                [this](QWidget* editor) { editor->installEventFilter(this); });
    }
    clipboardChanged();
}

GridCommands::~GridCommands() = default;

QAction* GridCommands::addCommand(const QString& text, QKeySequence::StandardKey standard,
                                  std::initializer_list<QKeySequence> expected,
                                  void (GridCommands::*slot)()) {
    auto* action = new QAction(text, this);
    action->setShortcuts(keysFor(standard, expected));
    // Only while the grid itself has the focus: the in-place editor keeps
    // the same keys for its own text.
    action->setShortcutContext(Qt::WidgetShortcut);
    action->setShortcutVisibleInContextMenu(true);
    view_.addAction(action);
    connect(action, &QAction::triggered, this, slot);
    return action;
}

CellRange GridCommands::selection() const {
    const QItemSelection ranges = view_.selectionModel()->selection();
    CellRange area;
    bool first = true;
    for (const QItemSelectionRange& range : ranges) {
        if (!range.isValid()) {
            continue;
        }
        const CellRange part{range.left(), range.top() + 1, range.right(), range.bottom() + 1};
        area =
            first ? part
                  : CellRange{std::min(area.left, part.left), std::min(area.top, part.top),
                              std::max(area.right, part.right), std::max(area.bottom, part.bottom)};
        first = false;
    }
    if (first) {
        const QModelIndex current = view_.currentIndex();
        if (current.isValid()) {
            area = CellRange::cell(current.column(), current.row() + 1);
        }
    }
    return area;
}

bool GridCommands::holdsText(const CellRange& range) const {
    for (int row = range.top; row <= range.bottom; ++row) {
        for (int column = range.left; column <= range.right; ++column) {
            if (!cells_.cell(column, row).empty()) {
                return true;
            }
        }
    }
    return false;
}

void GridCommands::updateActions() {
    const CellRange selected = selection();
    const CellRange writableSelected = selected.within(writable_);
    copy_->setEnabled(!selected.empty());
    cut_->setEnabled(!writableSelected.empty() && holdsText(writableSelected));
    delete_->setEnabled(cut_->isEnabled());
    paste_->setEnabled(!writableSelected.empty() && clipboardHasText_);
    undo_->setEnabled(history_ && history_->canUndo());
    redo_->setEnabled(history_ && history_->canRedo());
}

void GridCommands::clipboardChanged() {
    // Asked once per change: the clipboard may belong to another program,
    // and each question is a round trip to it.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    clipboardHasText_ = data != nullptr && (data->hasText() || data->hasHtml());
    updateActions();
}

void GridCommands::showMenu(const QPoint& position) {
    clipboardChanged();
    menu_->popup(view_.viewport()->mapToGlobal(position));
}

void GridCommands::select(const CellRange& range) {
    if (range.empty()) {
        return;
    }
    QAbstractItemModel* model = view_.model();
    const QModelIndex topLeft = model->index(range.top - 1, range.left);
    const QModelIndex bottomRight = model->index(range.bottom - 1, range.right);
    if (!topLeft.isValid() || !bottomRight.isValid()) {
        return;
    }
    QItemSelectionModel* selectionModel = view_.selectionModel();
    selectionModel->setCurrentIndex(topLeft, QItemSelectionModel::NoUpdate);
    selectionModel->select(QItemSelection(topLeft, bottomRight),
                           QItemSelectionModel::ClearAndSelect);
    // The whole block in view when it fits, else its beginning.
    view_.scrollTo(bottomRight);
    view_.scrollTo(topLeft);
}

void GridCommands::pushStep(UndoStep step) {
    if (history_) {
        history_->push(std::move(step));
    }
    updateActions();
}

void GridCommands::recordChange(const CellRange& range, const std::function<void()>& operation) {
    if (!history_) {
        operation();
        return;
    }
    try {
        history_->record(cells_, range, operation);
    } catch (...) {
        updateActions();
        throw;
    }
    updateActions();
}

void GridCommands::clearHistory() {
    if (history_) {
        *history_ = UndoHistory();
    }
    updateActions();
}

// The in-place editor claims these keys for its own text before any
// shortcut sees them, so a window-wide undo never reaches past the typing.
void GridCommands::extendHistoryKeysToWindow() {
    undo_->setShortcutContext(Qt::WindowShortcut);
    redo_->setShortcutContext(Qt::WindowShortcut);
}

void GridCommands::undo() {
    if (history_ && history_->canUndo()) {
        select(history_->undo(cells_));
    }
    updateActions();
}

void GridCommands::redo() {
    if (history_ && history_->canRedo()) {
        select(history_->redo(cells_));
    }
    updateActions();
}

CellRange GridCommands::copiedRange() const {
    CellRange range = selection();
    const bool wholeGrid = range.left == 0 && range.top == 1 &&
                           range.right == view_.model()->columnCount() - 1 &&
                           range.bottom == view_.model()->rowCount();
    if (!keyColumn_ || !wholeGrid) {
        return range;
    }
    while (range.bottom > range.top && cells_.cell(*keyColumn_, range.bottom).empty()) {
        --range.bottom;
    }
    return range;
}

void GridCommands::copy() {
    const CellRange copied = copiedRange();
    if (copied.empty()) {
        return;
    }
    const CellBlock block = CellBlock::copyOf(cells_, copied);
    auto* data = new QMimeData;
    data->setText(Cp1251Codec::decode(ClipboardText::format(block)));
    data->setHtml(ClipboardHtml::format(block));
    QGuiApplication::clipboard()->setMimeData(data);
}

void GridCommands::cut() {
    const CellRange selected = selection().within(writable_);
    if (selected.empty()) {
        return;
    }
    copy();
    pushStep(RangeEdit::clear(cells_, writable_, selected));
}

void GridCommands::deleteCells() {
    const CellRange selected = selection().within(writable_);
    if (selected.empty()) {
        return;
    }
    pushStep(RangeEdit::clear(cells_, writable_, selected));
}

void GridCommands::paste() {
    // An editor left open would write its text back over the pasted cell.
    view_.finishEditing();
    ErrorHandling::run([this] {
        const CellRange selected = selection().within(writable_);
        if (selected.empty()) {
            return;
        }
        CellBlock block;
        try {
            block = PasteEncoding::toCellTexts(clipboardBlock(), toCellText);
        } catch (const EPasteRefused& refused) {
            // Said here rather than by the core: the heading and the
            // character itself are Unicode text.
            const int row = selected.top + refused.row() - 1;
            const int column = selected.left + refused.column() - 1;
            const QString where =
                column < cells_.columnCount() && !cells_.cell(column, 0).empty()
                    ? QStringLiteral("«%1»").arg(Cp1251Codec::decode(cells_.cell(column, 0)))
                    : QString::number(column + 1);
            MessageBoxes::error(
                QStringLiteral("Нельзя вставить блок: его ячейка в строке %1, столбце %2, "
                               "содержит %3.")
                    .arg(row)
                    .arg(where, refusedCharacter(refused.character())));
            return;
        }
        if (block.empty()) {
            return;
        }
        RangeEdit::PasteResult result =
            RangeEdit::paste(cells_, writable_, std::move(block), selected);
        select(result.placement.target);
        pushStep(std::move(result.step));
        const RangeEdit::Placement& placement = result.placement;
        if (placement.rowsLeftOut > 0 || placement.columnsLeftOut > 0) {
            MessageBoxes::message(
                QStringLiteral("Блок не поместился в таблицу. Не вставлено строк: %1, "
                               "столбцов: %2.")
                    .arg(placement.rowsLeftOut)
                    .arg(placement.columnsLeftOut));
        }
    });
    updateActions();
}

bool GridCommands::eventFilter(QObject* watched, QEvent* event) {
    // The editor claims the paste keys as shortcuts already; only the key
    // press itself is taken from it.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (isPasteKey(*key) && pasteFromEditor(qobject_cast<QWidget*>(watched))) {
            event->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// A block goes into the grid while the editor holds nothing typed or all of
// its text is selected, which is what the user would overwrite; a single
// cell goes into the editor's text, without the line end a spreadsheet puts
// after it.
bool GridCommands::pasteFromEditor(QWidget* editor) {
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (line == nullptr) {
        return false;
    }
    const CellBlock block = clipboardBlock();
    if (block.empty()) {
        return false;
    }
    const bool allSelected = line->hasSelectedText() && line->selectedText() == line->text();
    if (block.rows() * block.columns() > 1 && (!line->isModified() || allSelected)) {
        view_.setFocus();
        paste();
        return true;
    }
    if (block.rows() * block.columns() == 1) {
        const std::string& cell = block.cell(0, 0);
        line->insert(QString::fromUtf8(cell.data(), static_cast<qsizetype>(cell.size())));
        return true;
    }
    return false;
}

void GridCommands::editStarted(int column, int row) {
    editFinished();
    edit_.emplace(cells_, CellRange::cell(column, row));
}

void GridCommands::editFinished() {
    if (edit_) {
        UndoStep step = edit_->takeChanges(cells_);
        edit_.reset();
        pushStep(std::move(step));
    }
}

}  // namespace marks::gui
