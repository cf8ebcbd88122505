// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/Unit2.h"

#include "ErrorHandling.h"
#include "grid/CellGridModel.h"
#include "grid/GridCommands.h"
#include "grid/StringGrid.h"
#include "map/MapView.h"
#include "print/PrintCommands.h"
#include "print/TableDocument.h"
#include "rows/DocumentRows.h"
#include "widgets/PushButton.h"
#include "windows/Unit3.h"
#include "workbook/WorkbookCommand.h"
#include "workbook/WorkbookSheet.h"

#include <utility>

namespace marks::gui {

TForm2::TForm2(TForm3& form3, QWidget* parent)
    : TForm2([&form3]() -> TForm3& { return form3; }, parent) {}

TForm2::TForm2(MapWindowSource form3, QWidget* parent)
    : ModalWindow(parent), form3_(std::move(form3)) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Form2"));
    setGeometry(178, 166, 542, 396);
    setOuterSize(542, 396);

    Sg2 = new StringGrid(table_.grid(), DistrictTable::kVisibleRows, {222, 211}, this);
    Sg2->setObjectName(QStringLiteral("Sg2"));
    Sg2->setGeometry(40, 14, 457, 278);
    // The ranking goes out through a copy; Ctrl+A, Ctrl+C takes its
    // districts without the empty rows after them.
    auto* commands = new GridCommands(*Sg2, table_.grid());
    commands->endWholeCopyAtLastRowWith(0);
    // Paper and workbook take the same ranking.
    const auto hasRanking = [this] {
        return DocumentRows::hasRanking(*Sg2->cellModel(), DistrictTable::kTownColumn);
    };
    auto* printing = new PrintCommands(
        *this, QStringLiteral("Рейтинг районов"),
        [this] {
            return std::make_unique<TableDocument>(
                TableDocument::ranked(*Sg2, DistrictTable::kTownColumn));
        },
        hasRanking);
    printing->addTo(*commands->contextMenu());
    printing->follow(*Sg2);
    auto* workbook = new WorkbookCommand(
        *this, QStringLiteral("Рейтинг районов.xlsx"),
        [this] { return WorkbookSheet::ranking(*Sg2->cellModel(), DistrictTable::kTownColumn); },
        hasRanking);
    workbook->addTo(*commands->contextMenu(), printing->printAction());
    workbook->follow(*Sg2);

    Button1 = new PushButton(QStringLiteral("Показать карту."), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(394, 310, 103, 39);
    QWidget::setTabOrder(Sg2, Button1);
    Sg2->setFocus();

    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
}

TForm2::~TForm2() {
    // The grid views the table: it must go before the table does.
    delete Sg2;
}

void TForm2::Button1Click() {
    ErrorHandling::run([this] {
        TForm3& form3 = form3_();
        ShowMap(table_, form3.mapState(), form3);
    });
}

}  // namespace marks::gui
