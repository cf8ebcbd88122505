// SPDX-License-Identifier: GPL-3.0-or-later
// «Сохранить как таблицу…» of the main window, run from wherever this
// program is copied, with whatever lies beside it: for each path it reads
// on its input it saves the class list there and answers one line, "saved"
// or "failed", then the text of each box shown, separated by tabs.
#include <QStringList>

#include <iostream>
#include <string>

#include "Application.h"
#include "BoxRecorder.h"
#include "Cp1251Codec.h"
#include "platform/PlatformEnvironment.h"
#include "windows/Unit1.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"
#include "workbook/WorkbookCommand.h"

int main(int argc, char* argv[]) {
    marks::gui::PlatformEnvironment::prepareBeforeApplication();
    marks::gui::Application application(argc, argv);
    marks::gui::BoxRecorder boxes;
    marks::gui::TForm3 form3;
    marks::gui::TForm2 form2(form3);
    marks::gui::TForm1 form(form2);
    form.studentTable().SetCell(0, 1,
                                marks::gui::Cp1251Codec::encode(QStringLiteral("Калтан")).value());
    auto* command = form.findChild<marks::gui::WorkbookCommand*>();
    if (command == nullptr) {
        std::cerr << "the main window has no workbook command\n";
        return 1;
    }
    std::string path;
    while (std::getline(std::cin, path)) {
        boxes.boxes.clear();
        const bool saved = command->saveTo(QString::fromStdString(path));
        QStringList answer{saved ? QStringLiteral("saved") : QStringLiteral("failed")};
        for (const marks::gui::MessageBoxes::Box& box : boxes.boxes) {
            answer << box.text;
        }
        std::cout << answer.join(u'\t').toStdString() << std::endl;
    }
    return 0;
}
