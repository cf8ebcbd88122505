// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up benchmark's baseline: the plainest Qt window of the main
// window's kind, an item table of the student table's shape and five
// buttons, at the main window's size. It does nothing else.
#include <QApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.resize(800, 600);
    auto* table = new QTableWidget(1002, 9, &window);
    table->setGeometry(15, 16, 771, 403);
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            table->setItem(row, column, new QTableWidgetItem);
        }
    }
    for (int index = 0; index < 5; ++index) {
        auto* button = new QPushButton(QStringLiteral("Button %1").arg(index + 1), &window);
        button->setGeometry(15 + index * 155, 462, 140, 40);
    }
    window.show();
    return QApplication::exec();
}
