// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeySequence>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <clocale>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BoxRecorder.h"
#include "Cp1251Codec.h"
#include "GuiTestMain.h"
#include "GuiTestSupport.h"
#include "ScopedDecimalSeparator.h"
#include "grid/GridCommands.h"
#include "grid/StringGrid.h"
#include "widgets/SaveFileDialog.h"
#include "windows/Unit1.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"
#include "workbook/WorkbookCommand.h"

using marks::gui::BoxRecorder;
using marks::gui::Cp1251Codec;
using marks::gui::TForm1;
using marks::gui::TForm2;
using marks::gui::TForm3;
using marks::gui::WorkbookCommand;

namespace {

// The tables hold Windows-1251 bytes while the expectations are QStrings. This is the way in;
// Cp1251Codec::decode() is the way back.
std::string cells(const QString& text) {
    return Cp1251Codec::encode(text).value();
}

// Ends the run with qFatal() because QVERIFY returns without a value and so cannot be used in a
// function that returns a reference.
WorkbookCommand& workbookOf(QObject& window) {
    auto* command = window.findChild<WorkbookCommand*>();
    if (command == nullptr) {
        qFatal("the window has no workbook command");
    }
    return *command;
}

// What a cell of the workbook must hold. A number carries the text the grid
// showed, its value in C notation, its format and what a spreadsheet shows
// under the Russian locale.
QJsonValue empty() {
    // JSON null stands for a cell with nothing in it, which is different from a cell holding some
    // text.
    return QJsonValue::Null;
}
// An object with the single key "text", so a text such as "4.5" cannot be mistaken for a number.
QJsonValue text(const QString& text) {
    return QJsonObject{{QStringLiteral("text"), text}};
}
// The value travels as a string, so its digits reach the reader exactly as given here, without a
// detour through a JSON number.
QJsonValue number(const QString& written, const QString& value, const QString& format,
                  const QString& shown) {
    return QJsonObject{{QStringLiteral("written"), written},
                       {QStringLiteral("number"), value},
                       {QStringLiteral("format"), format},
                       {QStringLiteral("shown"), shown}};
}
// The plain marks and averages of a class list, told apart from texts
// without the program's own reading.
QJsonValue plain(const QString& written) {
    // Covers only the simple shapes: "4,5" becomes the value 4.5 with format "0.0", "3" gets
    // format "0", and "-" is text. It does not know the program's finer rules: "007" would get
    // format "0" here where "000" is expected, so edgeCases() spells its numbers out through
    // number().
    if (written.isEmpty()) {
        return empty();
    }
    // At least one digit is required on each side of the comma, so "5," and ",5" count as text
    // here.
    static const QRegularExpression decimal(QStringLiteral("^-?([0-9]+)(?:,([0-9]+))?$"));
    const QRegularExpressionMatch match = decimal.match(written);
    if (!match.hasMatch()) {
        return text(written);
    }
    QString format = QStringLiteral("0");
    // The length is 0 when there was no comma part. Otherwise the format gets one zero for each
    // decimal, so "2,50" gives "0.00".
    if (match.capturedLength(2) > 0) {
        format += u'.' + QString(match.capturedLength(2), u'0');
    }
    return number(written, QString(written).replace(u',', u'.'), format, written);
}

// Points the system's folder for scratch files elsewhere, as a user's
// account does, for as long as it lives.
class ScopedTempFolder {
  public:
    explicit ScopedTempFolder(const QString& folder) {
        for (const char* name : kNames) {
            saved_.push_back(qEnvironmentVariableIsSet(name)
                                 ? std::optional<QString>(qEnvironmentVariable(name))
                                 : std::nullopt);
            set(name, QDir::toNativeSeparators(folder));
        }
    }
    ~ScopedTempFolder() {
        for (std::size_t i = 0; i < saved_.size(); ++i) {
            set(kNames[i], saved_[i].value_or(QString()));
        }
    }
    ScopedTempFolder(const ScopedTempFolder&) = delete;
    ScopedTempFolder& operator=(const ScopedTempFolder&) = delete;

  private:
#ifdef Q_OS_WIN
    // Windows takes the first of TMP and TEMP that is set.
    static constexpr const char* kNames[] = {"TMP", "TEMP"};
    // The wide call: the narrow one reads the value in the ANSI code page.
    // An empty value unsets the variable.
    static void set(const char* name, const QString& value) {
        _wputenv((QString::fromLatin1(name) + u'=' + value).toStdWString().c_str());
    }
#else
    static constexpr const char* kNames[] = {"TMPDIR"};
    static void set(const char* name, const QString& value) {
        if (value.isEmpty()) {
            qunsetenv(name);
        } else {
            qputenv(name, QFile::encodeName(value));
        }
    }
#endif
    std::vector<std::optional<QString>> saved_;
};

// What one workbook must hold. Each row has one entry per heading, and rows[0] is the first row
// below the headings.
struct Written {
    QString sheet;
    QStringList headings;
    QList<QJsonArray> rows;
};

}  // namespace

class WorkbookTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test runs this before the other slots, and a failed check here keeps them from running.
    void initTestCase() {
        // Under Wine the workbooks are kept for the Linux tools to read back
        // afterwards (the test workbook_read_back); here they are read at once.
        const QString kept = qEnvironmentVariable("MARKS_WORKBOOK_DIR");
        folder_ = kept.isEmpty() ? scratch_.path() : kept;
        QVERIFY(QDir().mkpath(folder_));
        const QDir folder(folder_);
        // A kept folder may still hold the files of an earlier run, which a later read-back would
        // take for results of this one.
        for (const QString& old :
             folder.entryList({QStringLiteral("*.json"), QStringLiteral("*.xlsx")}, QDir::Files)) {
            QVERIFY(QFile::remove(folder.filePath(old)));
        }
#ifndef Q_OS_WIN
        // Checked up front, so a machine without the tools gives one clear failure instead of one
        // in each test.
        QVERIFY2(QFile::exists(QStringLiteral("/usr/bin/python3")), "python3 is needed");
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty(),
                 "LibreOffice Calc is needed");
#endif
    }

    // In both grids' menus, just before «Печать…», with no shortcut of its
    // own, enabled only when there is something to write.
    void bothGridsOfferTheCommandBeforePrinting() {
        // Each window is built on the one before it. As locals they are destroyed in reverse
        // order, so no window outlives the one it was given.
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        const QList<QAction*> main = form.commands().contextMenu()->actions();
        // The lists are copies but hold pointers to the live actions, so the checks further down
        // see later changes of state.
        const QList<QAction*> ranking =
            form2.Sg2->findChild<marks::gui::GridCommands*>()->contextMenu()->actions();
        for (const QList<QAction*>& actions : {main, ranking}) {
            // Guards the counting from the back: the last four entries must be a separator, this
            // command, printing and PDF.
            QVERIFY(actions.size() >= 4);
            QVERIFY(actions[actions.size() - 4]->isSeparator());
            const QAction* workbook = actions[actions.size() - 3];
            QCOMPARE(workbook->text(), QStringLiteral("Сохранить как таблицу…"));
            QVERIFY(workbook->shortcuts().isEmpty());
            QCOMPARE(actions[actions.size() - 2]->text(), QStringLiteral("Печать…"));
            QCOMPARE(actions.back()->text(), QStringLiteral("Сохранить как PDF…"));
            QVERIFY(!workbook->isEnabled());
        }
        // The model leaves out the heading row, so model row 4 is table row 5. Column 1 holds the
        // name.
        form.Sg->model()->setData(form.Sg->model()->index(4, 1), QStringLiteral("Иванов"));
        // Polls while events run, as the action need not be enabled the moment the cell changes.
        QTRY_VERIFY(main[main.size() - 3]->isEnabled());
        // A ranking without a town has nothing to write.
        form2.districtTable().SetCell(1, 1, "3,7");
        // Waiting for "still disabled" proves nothing, because it is true before anything has
        // happened. So pending events run once, the state is recomputed directly, and only then is
        // it checked.
        QTest::qWait(0);
        workbookOf(form2).updateAction();
        QVERIFY(!ranking[ranking.size() - 3]->isEnabled());
        form2.districtTable().SetCell(0, 1, cells(QStringLiteral("Калтан")));
        QTRY_VERIFY(ranking[ranking.size() - 3]->isEnabled());
    }

    // The sample with its averages: every text and number of rows 1 to the
    // last one with text, empty rows between districts kept.
    void sampleClassList() {
        BoxRecorder boxes;
        // Averages must be written with a comma, the only decimal separator that plain() accepts.
        const marks::ScopedDecimalSeparator comma(',');
        QFile sample(QCoreApplication::applicationDirPath() + QStringLiteral("/sample.fmy"));
        QVERIFY(sample.open(QIODevice::ReadOnly));
        marks::gui::test::writeDatabase(sample.readAll());
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        form.studentTable().SetHeadings();
        form.Button2Click();
        form.Button3Click();
        // A box here would mean that loading or averaging had something to report, and the table
        // could not be trusted as a sample.
        QVERIFY(boxes.boxes.isEmpty());
        const marks::StudentTable& table = form.studentTable();
        // Scans all 1001 rows without stopping at a gap, because empty rows lie between the
        // districts. The last row with text in one of its nine columns wins.
        int last = 0;
        for (int row = 1; row <= 1001; ++row) {
            for (int column = 0; column < 9; ++column) {
                if (!table.GetCell(column, row).empty()) {
                    last = row;
                }
            }
        }
        // Without this a sample that failed to load would leave nothing to compare, and the test
        // would pass.
        QVERIFY(last > 10);
        Written expected{QStringLiteral("Оценки"), headingsOf(table, 0, 8), {}};
        bool emptyRowBetween = false;
        for (int row = 1; row <= last; ++row) {
            QJsonArray line;
            for (int column = 0; column < 9; ++column) {
                line << plain(Cp1251Codec::decode(table.GetCell(column, row)));
            }
            emptyRowBetween = emptyRowBetween || line.first().isNull();
            expected.rows << line;
        }
        // Makes sure the sample has a gap at all; otherwise the rule that gaps are kept would go
        // untested.
        QVERIFY(emptyRowBetween);
        save(form, QStringLiteral("sample"), expected);
    }

    // Texts that look like numbers and are not, numbers in every shape the
    // program reads, and texts that must come back byte for byte.
    void edgeCases() {
        BoxRecorder boxes;
        const marks::ScopedDecimalSeparator comma(',');
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        marks::StudentTable& table = form.studentTable();
        table.SetHeadings();
        // Column and row are table coordinates, where row 0 is the heading row and data starts at
        // row 1.
        struct Case {
            int column;
            int row;
            QString written;
            QJsonValue expected;
        };
        const QString longName = QStringLiteral("Длинная-Предлинная Фамилия Учащегося Ёлкина ") +
                                 QStringLiteral("Алёна Петровна");
        // A number must come back with the digits it was written with: "007" is 7 under format
        // "000", and "-2,50" is -2.5 under "0.00". "4.5" stays text because the separator is a
        // comma. "12345678901234,5" has 15 digits and is a number, while the 16 digits of
        // "1234567890123456" stay text, since a double cannot keep every number of that length
        // apart. "1E400" is beyond the range of a double and stays text too. "=1+1" must not turn
        // into a formula.
        const QList<Case> cases{
            {0, 1, QStringLiteral("Калтан"), text(QStringLiteral("Калтан"))},
            {1, 1, longName, text(longName)},
            {2, 1, QStringLiteral("5"), number("5", "5", "0", "5")},
            {3, 1, QStringLiteral("4,5"), number("4,5", "4.5", "0.0", "4,5")},
            {4, 1, QStringLiteral("-"), text(QStringLiteral("-"))},
            {6, 1, QStringLiteral("007"), number("007", "7", "000", "007")},
            {7, 1, QStringLiteral("4.5"), text(QStringLiteral("4.5"))},
            {8, 1, QStringLiteral("4,33333333333333"),
             number("4,33333333333333", "4.33333333333333", "0.00000000000000",
                    "4,33333333333333")},
            {0, 2, QStringLiteral("№ 12"), text(QStringLiteral("№ 12"))},
            {1, 2, QStringLiteral("\"Кавычки\" и 'апострофы'"),
             text(QStringLiteral("\"Кавычки\" и 'апострофы'"))},
            {2, 2, QStringLiteral("0123456789012345678"),
             text(QStringLiteral("0123456789012345678"))},
            {3, 2, QStringLiteral("1,2E-5"), number("1,2E-5", "1.2e-5", "0.0E-0", "1,2E-5")},
            {4, 2, QStringLiteral(" 5 "), number(" 5 ", "5", "0", "5")},
            {5, 2, QStringLiteral("+3"), number("+3", "3", "0", "3")},
            {6, 2, QStringLiteral(",5"), number(",5", "0.5", "#.0", ",5")},
            {7, 2, QStringLiteral("=1+1"), text(QStringLiteral("=1+1"))},
            {8, 2, QStringLiteral("0,0000000000000000000000000000001"),
             number("0,0000000000000000000000000000001", "1e-31", "0E-0", "1E-31")},
            // Row 3 stays empty, as between two districts.
            {0, 4, QStringLiteral("Осинники"), text(QStringLiteral("Осинники"))},
            {1, 4, QStringLiteral("1234567890123456"), text(QStringLiteral("1234567890123456"))},
            {2, 4, QStringLiteral("1E400"), text(QStringLiteral("1E400"))},
            {3, 4, QStringLiteral("-0"), number("-0", "0", "0", "0")},
            {4, 4, QStringLiteral("12345678901234,5"),
             number("12345678901234,5", "12345678901234.5", "0.0", "12345678901234,5")},
            {5, 4, QStringLiteral("5,"), number("5,", "5", "0", "5")},
            {6, 4, QStringLiteral("1 000"), text(QStringLiteral("1 000"))},
            {7, 4, QStringLiteral("строка\nвторая"), text(QStringLiteral("строка\nвторая"))},
            {8, 4, QStringLiteral("ёЁ№«»—"), text(QStringLiteral("ёЁ№«»—"))},
            {0, 5, QStringLiteral("  пробелы  "), text(QStringLiteral("  пробелы  "))},
            {1, 5, QStringLiteral("-2,50"), number("-2,50", "-2.5", "0.00", "-2,50")},
        };
        Written expected{QStringLiteral("Оценки"), headingsOf(table, 0, 8), {}};
        // All nine columns start as null, so cells without a case, such as column 5 of row 1 and
        // the whole of row 3, are expected empty. The entries must also exist before the loop
        // below can assign to them by index.
        for (int row = 1; row <= 5; ++row) {
            expected.rows << QJsonArray{empty(), empty(), empty(), empty(), empty(),
                                        empty(), empty(), empty(), empty()};
        }
        for (const Case& c : cases) {
            table.SetCell(c.column, c.row, cells(c.written));
            // Table rows count from 1 and expected rows from 0, hence the minus one.
            expected.rows[c.row - 1][c.column] = c.expected;
        }
        // The process's own number locale, which Qt takes from the
        // environment, must not reach the file's numbers.
        const std::string numeric = std::setlocale(LC_NUMERIC, nullptr);
#ifdef Q_OS_WIN
        QVERIFY(std::setlocale(LC_NUMERIC, "Russian_Russia.1251") != nullptr);
#else
        // Russian uses a decimal comma, so a conversion that followed the C locale would put "4,5"
        // into the file where the format needs "4.5". The check fails if the locale is not
        // installed.
        QVERIFY(std::setlocale(LC_NUMERIC, "ru_RU.UTF-8") != nullptr);
#endif
        save(form, QStringLiteral("edges"), expected);
        // Reached even if save() fails, because a failed check inside it returns from save()
        // alone. The old name was copied into a string, as the buffer setlocale() returns may be
        // overwritten by the next call.
        std::setlocale(LC_NUMERIC, numeric.c_str());
        QVERIFY(boxes.boxes.isEmpty());
    }

    // The last row is 1001: every row before it is written, empty or not.
    void lastRow1001() {
        const marks::ScopedDecimalSeparator comma(',');
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        marks::StudentTable& table = form.studentTable();
        table.SetHeadings();
        table.SetCell(0, 1, cells(QStringLiteral("Калтан")));
        // Rows 2 to 1000 stay empty, so the workbook is right only if they are written as gaps and
        // this row still lands at its own place.
        table.SetCell(1, 1001, cells(QStringLiteral("Яковлева Юлия")));
        table.SetCell(8, 1001, "3,2");
        Written expected{QStringLiteral("Оценки"), headingsOf(table, 0, 8), {}};
        for (int row = 1; row <= 1001; ++row) {
            QJsonArray line;
            for (int column = 0; column < 9; ++column) {
                // For the rows between the first and the last this gives nine nulls each.
                line << plain(Cp1251Codec::decode(table.GetCell(column, row)));
            }
            expected.rows << line;
        }
        save(form, QStringLiteral("last-row"), expected);
    }

    // A teacher's account named in Cyrillic: the system's folder for scratch
    // files and the folder chosen for the workbook both have Cyrillic names,
    // which Windows' narrow calls cannot take. Nothing stays in the former.
    void cyrillicFolders() {
        BoxRecorder boxes;
        const marks::ScopedDecimalSeparator comma(',');
        const QString account = QDir(folder_).filePath(QStringLiteral("Учитель"));
        const QString temp = QDir(account).filePath(QStringLiteral("Temp"));
        const QString target = QStringLiteral("Документы Учителя");
        // Fresh, so that no workbook of an earlier run is read back.
        for (const QString& old : {account, QDir(folder_).filePath(target)}) {
            QVERIFY(QDir(old).removeRecursively());
        }
        QVERIFY(QDir().mkpath(temp));
        QVERIFY(QDir(folder_).mkpath(target));
        const ScopedTempFolder scoped(temp);
        QCOMPARE(QDir(QDir::tempPath()).canonicalPath(), QDir(temp).canonicalPath());
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        marks::StudentTable& table = form.studentTable();
        table.SetHeadings();
        table.SetCell(0, 1, cells(QStringLiteral("Калтан")));
        table.SetCell(1, 1, cells(QStringLiteral("Ёлкина Алёна Петровна")));
        table.SetCell(2, 1, "5");
        table.SetCell(8, 1, "4,5");
        Written expected{QStringLiteral("Оценки"), headingsOf(table, 0, 8), {}};
        QJsonArray line;
        for (int column = 0; column < 9; ++column) {
            line << plain(Cp1251Codec::decode(table.GetCell(column, 1)));
        }
        expected.rows << line;
        save(form, QStringLiteral("Оценки"), expected, target);
        QVERIFY(boxes.boxes.isEmpty());
        QCOMPARE(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
    }

    // A selected block is all the sheet holds, with its own headings.
    void selectionOnly() {
        const marks::ScopedDecimalSeparator comma(',');
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        marks::StudentTable& table = form.studentTable();
        table.SetHeadings();
        for (int row = 1; row <= 6; ++row) {
            table.SetCell(0, row, cells(QStringLiteral("Калтан")));
            table.SetCell(1, row, cells(QStringLiteral("Ученик %1").arg(row)));
            for (int column = 2; column <= 7; ++column) {
                // Marks run from 2 to 5 and differ between neighbours: row 2 has 3 in column 3 and
                // 4 in column 4. A block shifted by one row or column would therefore show.
                table.SetCell(column, row, std::to_string(2 + (row + column) % 4));
            }
        }
        // Rows 2 to 4 of the name and the first two subjects.
        const QAbstractItemModel& model = *form.Sg->model();
        // Model rows start below the headings, so model rows 1 to 3 are table rows 2 to 4. Columns
        // have the same numbers in both.
        form.Sg->selectionModel()->select(QItemSelection(model.index(1, 1), model.index(3, 3)),
                                          QItemSelectionModel::ClearAndSelect);
        // Only the headings of columns 1 to 3, since the sheet's columns must match the selected
        // ones.
        Written expected{QStringLiteral("Оценки"), headingsOf(table, 1, 3), {}};
        for (int row = 2; row <= 4; ++row) {
            QJsonArray line;
            for (int column = 1; column <= 3; ++column) {
                line << plain(Cp1251Codec::decode(table.GetCell(column, row)));
            }
            expected.rows << line;
        }
        save(form, QStringLiteral("selection"), expected);
    }

    // The ranking: the place, the town and the average as a number, for
    // the rows with a town.
    void ranking() {
        const marks::ScopedDecimalSeparator comma(',');
        TForm3 form3;
        TForm2 form2(form3);
        marks::DistrictTable& table = form2.districtTable();
        // The heading row is filled by hand here, as the expected headings are taken from it.
        table.SetCell(0, 0, cells(QStringLiteral("Город")));
        table.SetCell(1, 0, cells(QStringLiteral("Средний балл по районам")));
        const QStringList towns{QStringLiteral("Осинники"), QStringLiteral("Калтан"),
                                QStringLiteral("Новокузнецк")};
        const QStringList averages{QStringLiteral("4,9"), QStringLiteral("3,7"),
                                   QStringLiteral("3")};
        for (int row = 1; row <= 3; ++row) {
            table.SetCell(0, row, cells(towns[row - 1]));
            table.SetCell(1, row, cells(averages[row - 1]));
        }
        // Three headings for a table of two columns: the place is not stored in the table but
        // added on writing.
        Written expected{QStringLiteral("Рейтинг районов"),
                         {QStringLiteral("Место"), QStringLiteral("Город"),
                          QStringLiteral("Средний балл по районам")},
                         {}};
        for (int row = 1; row <= 3; ++row) {
            // The place is the row number and must be a number in the sheet, like the average. The
            // town goes through text() directly, because it is text whatever it looks like.
            expected.rows << QJsonArray{plain(QString::number(row)), text(towns[row - 1]),
                                        plain(averages[row - 1])};
        }
        save(form2, QStringLiteral("ranking"), expected);
    }

    // The dialog proposes the window's own name in the documents folder,
    // and a bare name gets «.xlsx».
    void dialogProposesTheNameAndAddsTheSuffix() {
        BoxRecorder boxes;
        QTemporaryDir directory;
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        form.Sg->model()->setData(form.Sg->model()->index(0, 0), QStringLiteral("Калтан"));
        QTRY_VERIFY(workbookOf(form).action()->isEnabled());
        const QString folder = marks::gui::SaveFileDialog::documentFolder();
        QString offered;
        QTimer::singleShot(0, &form, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            offered = dialog->selectedFiles().value(0);
#ifdef _WIN32
            // Seen under Wine: Qt's own dialog, driven from code, answers the
            // name it was opened with. The program shows the system's there.
            static_cast<QDialog*>(dialog)->reject();
#else
            dialog->selectFile(directory.filePath(QStringLiteral("класс")));
            static_cast<QDialog*>(dialog)->accept();
#endif
        });
        workbookOf(form).action()->trigger();
        QVERIFY(boxes.boxes.isEmpty());
        QCOMPARE(QFileInfo(offered).fileName(), QStringLiteral("Оценки.xlsx"));
        QCOMPARE(QFileInfo(offered).absolutePath(), QDir(folder).absolutePath());
#ifdef _WIN32
        QSKIP("Qt's own file dialog on Windows does not take a file chosen from code");
#endif
        QFile saved(directory.filePath(QStringLiteral("класс.xlsx")));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.read(2), QByteArray("PK"));
        QCOMPARE(QDir(marks::gui::SaveFileDialog::documentFolder()).absolutePath(),
                 QDir(directory.path()).absolutePath());
        marks::gui::SaveFileDialog::setDocumentFolder(folder);
    }

    // A folder that cannot take the file gets the error box.
    void unwritableFolderShowsTheErrorBox() {
        BoxRecorder boxes;
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        form.studentTable().SetCell(0, 1, cells(QStringLiteral("Калтан")));
        // The folder in the middle of the path does not exist, so the file cannot be created
        // there.
        const QString path =
            QDir::cleanPath(scratch_.path() + QStringLiteral("/нет такой/список.xlsx"));
        QVERIFY(!workbookOf(form).saveTo(path));
        // Exactly one box: the failure is reported once, and also returned as false.
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].kind, marks::gui::MessageBoxes::Kind::Error);
        QCOMPARE(boxes.boxes[0].text, QStringLiteral("Не удалось сохранить таблицу в файл «%1».")
                                          .arg(QDir::toNativeSeparators(path)));
        QVERIFY(!QFileInfo::exists(path));
    }

    // A workbook that cannot be written whole leaves the old file as it was.
    void failedSaveKeepsTheOldFile() {
        BoxRecorder boxes;
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        // The headings are needed because the message names the column in which the long text
        // stands.
        form.studentTable().SetHeadings();
        form.studentTable().SetCell(0, 1, cells(QStringLiteral("Калтан")));
        // More than a spreadsheet's cell holds.
        form.studentTable().SetCell(1, 2, std::string(40000, 'x'));
        const QString path = QDir(scratch_.path()).filePath(QStringLiteral("kept.xlsx"));
        {
            // The inner block closes the file before saveTo() runs, so the old content is on disk
            // and no open handle gets in the way of replacing it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("old workbook");
        }
        QVERIFY(!workbookOf(form).saveTo(path));
        QCOMPARE(boxes.boxes.size(), 1);
        // The message must give both the column and the limit: 32767 characters is the most a cell
        // can hold, and the text has 40000.
        QVERIFY2(boxes.boxes[0].text.contains(QStringLiteral("«Фамилия имя отчество»")) &&
                     boxes.boxes[0].text.contains(QStringLiteral("32767")),
                 qPrintable(boxes.boxes[0].text));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("old workbook"));
        // The pattern also matches a temporary file named after the target, so this shows that the
        // failed save left none behind.
        QCOMPARE(QDir(scratch_.path()).entryList({QStringLiteral("kept.xlsx*")}, QDir::Files),
                 QStringList{QStringLiteral("kept.xlsx")});
    }

    // LibreOffice Calc opens every workbook written above: the same texts,
    // the numbers as numbers, shown with their own digits.
    void calcReadsEveryWorkbook() {
#ifdef Q_OS_WIN
        QSKIP("read back by the test workbook_read_back, on Linux");
#else
        // Happens when this test is picked alone on the command line, since the list is filled
        // only by save().
        if (expectations_.isEmpty()) {
            QSKIP("no workbook was written in this run");
        }
        readBack(QStringList{QStringLiteral("--calc")} + expectations_);
#endif
    }

  private:
    // Both ends are inclusive, so 0 and 8 give all nine columns. Row 0 of the table holds the
    // headings.
    static QStringList headingsOf(const marks::StudentTable& table, int first, int last) {
        QStringList headings;
        for (int column = first; column <= last; ++column) {
            headings << Cp1251Codec::decode(table.GetCell(column, 0));
        }
        return headings;
    }

    // Saves the window's workbook through its command (into a folder of its
    // own when `subfolder` names one), with the expectations in the
    // workbooks' folder, and reads it back with openpyxl.
    void save(QWidget& window, const QString& name, const Written& expected,
              const QString& subfolder = {}) {
        const QString workbook =
            (subfolder.isEmpty() ? QString() : subfolder + u'/') + name + QStringLiteral(".xlsx");
        QVERIFY(workbookOf(window).saveTo(QDir(folder_).filePath(workbook)));
        QJsonArray rows;
        for (const QJsonArray& row : expected.rows) {
            rows << row;
        }
        const QJsonObject description{
            {QStringLiteral("workbook"), workbook},
            {QStringLiteral("sheet"), expected.sheet},
            {QStringLiteral("title"), expected.sheet},
            {QStringLiteral("headings"), QJsonArray::fromStringList(expected.headings)},
            {QStringLiteral("rows"), rows}};
        const QString json = QDir(folder_).filePath(name + QStringLiteral(".json"));
        QFile file(json);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(description).toJson());
        file.close();
        expectations_ << json;
#ifndef Q_OS_WIN
        readBack({json});
#endif
    }

    // Runs the script in a process of its own and takes a zero exit code as success. The arguments
    // are the descriptions to check, with "--calc" in front when Calc is to open the workbooks.
    static void readBack(const QStringList& arguments) {
        QProcess reader;
        // Both streams end up in one text, so a Python traceback appears in the failure message
        // together with normal output.
        reader.setProcessChannelMode(QProcess::MergedChannels);
        reader.start(QStringLiteral("/usr/bin/python3"),
                     QStringList{QStringLiteral(MARKS_READ_BACK)} + arguments);
        // Ten minutes, as one call may cover every workbook of the run. The result is also false
        // if the process could not be started.
        QVERIFY(reader.waitForFinished(600000));
        const QByteArray said = reader.readAll();
        // Both are checked because the exit code means nothing after a crash.
        QVERIFY2(reader.exitStatus() == QProcess::NormalExit && reader.exitCode() == 0,
                 said.constData());
    }

    // Deleted together with the test object. The failure tests write here even when the workbooks
    // go to a kept folder, so their files do not end up among those to be read back.
    QTemporaryDir scratch_;
    // Where save() puts its files; set in initTestCase(), so it is empty before that.
    QString folder_;
    // Full paths of the JSON descriptions, in the order the workbooks were saved.
    QStringList expectations_;
};

MARKS_GUI_TEST_MAIN(WorkbookTest)
#include "WorkbookTest.moc"
