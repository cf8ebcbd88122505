#include "Unit2.h"

#include "ErrorHandling.h"
#include "GridCommands.h"
#include "StringGrid.h"
#include "Unit3.h"
#include "map/MapView.h"

#include <QPushButton>

namespace marks::gui {

TForm2::TForm2(TForm3& form3, QWidget* parent) : ModalWindow(parent), form3_(form3) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Form2"));
    setGeometry(178, 166, 542, 396);
    setOuterSize(542, 396);

    Sg2 = new StringGrid(table_.grid(), DistrictTable::kVisibleRows, {222, 211}, this);
    Sg2->setObjectName(QStringLiteral("Sg2"));
    Sg2->setGeometry(40, 14, 457, 278);
    // The ranking goes out through a copy.
    new GridCommands(*Sg2, table_.grid());

    Button1 = new QPushButton(QStringLiteral("Показать карту."), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(394, 310, 103, 39);
    Button1->setAutoDefault(false);
    Button1->setDefault(false);
    QWidget::setTabOrder(Sg2, Button1);

    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
}

TForm2::~TForm2() {
    // The grid views the table: it must go before the table does.
    delete Sg2;
}

void TForm2::Button1Click() {
    ErrorHandling::run([this] { ShowMap(table_, form3_.mapState(), form3_); });
}

}  // namespace marks::gui
