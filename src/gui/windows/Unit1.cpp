// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/Unit1.h"

#include "ErrorHandling.h"
#include "MessageBoxes.h"
#include "grid/CellGridModel.h"
#include "grid/GridCommands.h"
#include "grid/StringGrid.h"
#include "print/PrintCommands.h"
#include "print/TableDocument.h"
#include "records/DatabaseFile.h"
#include "records/DatabasePath.h"
#include "rows/DocumentRows.h"
#include "statistics/DistrictAverages.h"
#include "statistics/StudentAverages.h"
#include "widgets/OuterGeometry.h"
#include "widgets/PushButton.h"
#include "windows/Unit2.h"
#include "workbook/WorkbookCommand.h"
#include "workbook/WorkbookSheet.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QScrollArea>

#include <filesystem>

namespace marks::gui {

namespace {

constexpr int kStartWidth = 800;
constexpr int kStartHeight = 600;
// What the student averages may change, for their undo step.
constexpr CellRange kAverageColumn{StudentTable::kAverageColumn, StudentTable::kFirstStudentRow,
                                   StudentTable::kAverageColumn, StudentTable::kLastStudentRow};

QString replaceNewerQuestion() {
    return QStringLiteral(
        "С тех пор как эта программа в последний раз загрузила или сохранила базу, её сохранил "
        "кто-то другой: другой пользователь или ещё одна копия программы.\n\n"
        "Заменить ту таблицу вашей? Сделанные в ней изменения будут потеряны.\n\n"
        "Чтобы сначала посмотреть ту таблицу, ответьте «Нет» и нажмите «Загрузить базу»; "
        "«Отменить» (Ctrl+Z) вернёт вашу.");
}

QString replaceUnreadQuestion() {
    return QStringLiteral(
        "Программа не смогла прочитать таблицу, которая сейчас сохранена в базе: последняя "
        "загрузка базы не удалась.\n\n"
        "Заменить ту таблицу вашей? Всё, что в ней записано, будет потеряно.\n\n"
        "Чтобы сначала посмотреть ту таблицу, ответьте «Нет» и нажмите «Загрузить базу»; "
        "«Отменить» (Ctrl+Z) вернёт вашу.");
}

bool askToReplace(KnownContents::Change change) {
    return MessageBoxes::ask(change == KnownContents::Change::Unread ? replaceUnreadQuestion()
                                                                     : replaceNewerQuestion());
}

}  // namespace

TForm1::TForm1(TForm2& form2, QWidget* parent)
    : QWidget(parent), form2_(form2), districtPresenter_(form2) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    geometry_ = new OuterGeometry(*this);
    move(300, 154);
    geometry_->setOuterSize(QSize(283, 242));

    // The controls keep their places; a smaller window scrolls instead.
    scroller_ = new QScrollArea(this);
    scroller_->setFrameShape(QFrame::NoFrame);
    // Scrolling only: the focus and the tab chain belong to the controls.
    scroller_->setFocusPolicy(Qt::NoFocus);
    scroller_->setWidgetResizable(false);
    client_ = new QWidget;
    client_->setObjectName(QStringLiteral("client"));

    Sg = new StringGrid(table_.grid(), StudentTable::kRows, {92, 195, 64, 64, 64, 64, 64, 62, 72},
                        client_);
    Sg->setObjectName(QStringLiteral("Sg"));
    Sg->setGeometry(15, 16, 771, 403);
    Sg->offerTownsIn(StudentTable::kTownColumn);
    commands_ = new GridCommands(*Sg, table_.grid(),
                                 {0, StudentTable::kFirstStudentRow, StudentTable::kColumns - 1,
                                  StudentTable::kLastStudentRow});
    commands_->extendHistoryKeysToWindow();
    // Paper and workbook take the same class list.
    const auto hasClassList = [this] {
        return DocumentRows::hasClassList(*Sg->cellModel(), commands_->selection());
    };
    auto* printing = new PrintCommands(
        *this, QStringLiteral("Оценки"),
        [this] {
            return std::make_unique<TableDocument>(
                TableDocument::fromGrid(*Sg, commands_->selection(),
                                        {StudentTable::kTownColumn, StudentTable::kNameColumn}));
        },
        hasClassList);
    printing->addTo(*commands_->contextMenu());
    printing->follow(*Sg);
    auto* workbook = new WorkbookCommand(
        *this, QStringLiteral("Оценки.xlsx"),
        [this] { return WorkbookSheet::classList(*Sg->cellModel(), commands_->selection()); },
        hasClassList);
    workbook->addTo(*commands_->contextMenu(), printing->printAction());
    workbook->follow(*Sg);

    // Created in on-screen order, left to right.
    Button3 = addButton("Button3", QStringLiteral("Расчитать средний бал для каждого студента"),
                        {15, 462, 240, 40});
    Button5 = addButton("Button5", QStringLiteral("Расчитать средний бал по каждому району"),
                        {257, 462, 233, 40});
    Button1 = addButton("Button1", QStringLiteral("Сохранить базу"), {523, 462, 87, 40});
    Button2 = addButton("Button2", QStringLiteral("Загрузить базу"), {612, 462, 87, 40});
    Button4 = addButton("Button4", QStringLiteral("Выход"), {700, 462, 87, 40});

    QWidget::setTabOrder(Sg, Button1);
    QWidget::setTabOrder(Button1, Button2);
    QWidget::setTabOrder(Button2, Button3);
    QWidget::setTabOrder(Button3, Button4);
    QWidget::setTabOrder(Button4, Button5);
    // The grid has the focus when the window first shows, on its first
    // student cell, so typing goes straight into it.
    Sg->setCurrentIndex(Sg->model()->index(0, 0));
    Sg->setFocus();

    QRect covered;
    for (const QWidget* control : client_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        covered |= control->geometry();
    }
    client_->resize(covered.right() + 1, covered.bottom() + 1);
    scroller_->setWidget(client_);

    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
}

TForm1::~TForm1() {
    // The grid views the table: it must go before the table does.
    delete scroller_;
}

QPushButton* TForm1::addButton(const char* name, const QString& caption, QRect bounds) {
    auto* button = new PushButton(caption, client_);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(bounds);
    return button;
}

void TForm1::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !activatedBefore_) {
        activatedBefore_ = true;
        FormActivate();
    }
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The scroll area judges its bars by the viewport it had: grown to fit
    // the controls, it would still show both until the next layout.
    const bool fits = client_->width() <= width() && client_->height() <= height();
    const Qt::ScrollBarPolicy policy = fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    scroller_->setHorizontalScrollBarPolicy(policy);
    scroller_->setVerticalScrollBarPolicy(policy);
    scroller_->setGeometry(rect());
}

void TForm1::FormActivate() {
    ErrorHandling::run([this] { StartUp(); });
}

void TForm1::StartUp() {
    // Width, height, left and top as the outer size and place of the
    // window; a window's position is its frame's.
    geometry_->setOuterSize(QSize(kStartWidth, frameGeometry().height()));
    geometry_->setOuterSize(QSize(kStartWidth, kStartHeight));
    move(0, y());
    move(x(), 0);
    table_.SetHeadings();
    Button2->click();
    // What the user finds at start is where undoing stops.
    commands_->clearHistory();
}

void TForm1::Button1Click() {
    ErrorHandling::run([this] {
        // The path is built once the user has said yes, so a failure to
        // build it comes after the question, not instead of it; SaveBase
        // takes it by reference and opens it only after the answer.
        std::filesystem::path path;
        SaveBase(
            table_, path,
            {.confirm =
                 [&path] {
                     if (!MessageBoxes::confirm(QStringLiteral("Подтверждаете сохранение базы?"))) {
                         return false;
                     }
                     path = DatabasePath();
                     return true;
                 },
             .seen = &seen_,
             .replace = askToReplace});
    });
}

void TForm1::Button2Click() {
    ErrorHandling::run([this] {
        commands_->recordChange(DatabaseFile::kLoadedCells,
                                [this] { LoadBase(table_, DatabasePath(), &seen_); });
        // A loaded table is read from its beginning.
        Sg->showTop();
    });
}

void TForm1::Button3Click() {
    ErrorHandling::run([this] {
        commands_->recordChange(kAverageColumn, [this] { CalcStudentAverages(table_); });
    });
}

void TForm1::Button4Click() {
    QCoreApplication::exit(0);
}

void TForm1::Button5Click() {
    ErrorHandling::run([this] {
        CalcDistrictAverages(table_, districtSlots_, form2_.districtTable(), districtPresenter_);
    });
}

}  // namespace marks::gui
