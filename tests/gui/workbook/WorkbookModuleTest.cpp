// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <string>

#include "BoxRecorder.h"
#include "Cp1251Codec.h"
#include "GuiTestMain.h"
#include "windows/Unit1.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"
#include "workbook/WorkbookCommand.h"
#include "workbook/XlsxModule.h"

using marks::gui::BoxRecorder;
using marks::gui::TForm1;
using marks::gui::TForm2;
using marks::gui::TForm3;
using marks::gui::WorkbookCommand;

// This test's program has no workbook module beside it (the build copies
// the module beside every other window test).
class WorkbookModuleTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY(scratch_.isValid());
        // The name the loader tries first.
        module_ = QFileInfo(marks::gui::XlsxModule::path())
                      .dir()
                      .filePath(QStringLiteral("libmarks_workbook.so"));
        QVERIFY2(!QFileInfo::exists(module_), qPrintable(module_));
    }

    void cleanup() { QFile::remove(module_); }

    void saveWithoutAWriterShowsTheErrorBox_data() {
        QTest::addColumn<QByteArray>("module");
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("not a library") << QByteArray("not a shared object\n");
    }

    void saveWithoutAWriterShowsTheErrorBox() {
        QFETCH(QByteArray, module);
        if (!module.isEmpty()) {
            QFile file(module_);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(module), module.size());
        }
        BoxRecorder boxes;
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        form.studentTable().SetCell(
            0, 1, marks::gui::Cp1251Codec::encode(QStringLiteral("Калтан")).value());
        auto* command = form.findChild<WorkbookCommand*>();
        QVERIFY(command != nullptr);
        const QString path = QDir(scratch_.path()).filePath(QStringLiteral("список.xlsx"));
        QVERIFY(!command->saveTo(path));
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].kind, marks::gui::MessageBoxes::Kind::Error);
        QCOMPARE(boxes.boxes[0].text, QStringLiteral("Не удалось сохранить таблицу в файл «%1».")
                                          .arg(QDir::toNativeSeparators(path)));
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(QDir(scratch_.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
                 QStringList());
    }

  private:
    QTemporaryDir scratch_;
    QString module_;
};

MARKS_GUI_TEST_MAIN(WorkbookModuleTest)
#include "WorkbookModuleTest.moc"
