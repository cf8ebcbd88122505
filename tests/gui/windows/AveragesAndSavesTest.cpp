// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's commands as a teacher uses them together: averages that
// follow the marks they came from, and a save that asks before it replaces
// a table this copy could not read.
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

#include "BoxRecorder.h"
#include "GuiTestMain.h"
#include "GuiTestSupport.h"
#include "ScopedDecimalSeparator.h"
#include "grid/GridCommands.h"
#include "grid/StringGrid.h"
#include "platform/Cp1251Literal.h"
#include "windows/Unit1.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"

using marks::Cp1251Literal;
using marks::ScopedDecimalSeparator;
using marks::StudentTable;
using marks::gui::BoxRecorder;
using marks::gui::MessageBoxes;
using marks::gui::TForm1;
using marks::gui::TForm2;
using marks::gui::TForm3;
using marks::gui::test::databasePath;
using marks::gui::test::readDatabase;
using marks::gui::test::showAndActivate;
using marks::gui::test::writeDatabase;

namespace {

struct Student {
    std::string town;
    std::vector<std::string> marks;  // none: an empty row
};

// Eight lines a row: town, name, six marks; an empty row stays empty.
QByteArray databaseOf(const std::vector<Student>& students) {
    QByteArray bytes;
    for (std::size_t row = 0; row < 1001; ++row) {
        const Student* student = row < students.size() ? &students[row] : nullptr;
        const bool filled = student != nullptr && !student->marks.empty();
        bytes += filled ? QByteArray::fromStdString(student->town) : QByteArray();
        bytes += "\r\n";
        bytes += filled ? QByteArray("Name ") + QByteArray::number(int(row) + 1) : QByteArray();
        bytes += "\r\n";
        for (std::size_t mark = 0; mark < 6; ++mark) {
            if (filled && mark < student->marks.size()) {
                bytes += QByteArray::fromStdString(student->marks[mark]);
            }
            bytes += "\r\n";
        }
    }
    return bytes;
}

void startUp(TForm1& form) {
    QVERIFY(showAndActivate(form));
    QCoreApplication::processEvents();
}

// Works out the district averages and reads the ranking off the district
// window while it is up, town and average for each listed row.
QStringList ranking(TForm1& form, TForm2& form2) {
    QStringList shown;
    QTimer::singleShot(0, &form2, [&] {
        QVERIFY(QTest::qWaitForWindowExposed(&form2));
        const QAbstractItemModel* model = form2.Sg2->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QString town = model->data(model->index(row, 0)).toString();
            if (town.isEmpty()) {
                break;
            }
            shown << town + " " + model->data(model->index(row, 1)).toString();
        }
        form2.close();
    });
    form.Button5->click();
    return shown;
}

// The averages column as the grid shows it, rows 1 to 1001.
QStringList shownAverages(const TForm1& form) {
    QStringList averages;
    const QAbstractItemModel* model = form.Sg->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        averages << model->data(model->index(row, StudentTable::kAverageColumn)).toString();
    }
    return averages;
}

// Keeps Data.fmy from being read by anyone else while it lives, as another
// program holding it would.
class HeldDatabase {
  public:
    HeldDatabase() {
#ifdef _WIN32
        handle_ =
            ::CreateFileW(reinterpret_cast<const wchar_t*>(databasePath().utf16()), GENERIC_READ, 0,
                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        held_ = handle_ != INVALID_HANDLE_VALUE;
#else
        fd_ = ::open(QFile::encodeName(databasePath()).constData(), O_RDONLY | O_CLOEXEC);
        held_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
#endif
    }
    ~HeldDatabase() {
        release();
    }
    HeldDatabase(const HeldDatabase&) = delete;
    HeldDatabase& operator=(const HeldDatabase&) = delete;

    bool held() const {
        return held_;
    }
    void release() {
#ifdef _WIN32
        if (handle_ != INVALID_HANDLE_VALUE) {
            ::CloseHandle(handle_);
            handle_ = INVALID_HANDLE_VALUE;
        }
#else
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
#endif
        held_ = false;
    }

  private:
#ifdef _WIN32
    HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
    int fd_ = -1;
#endif
    bool held_ = false;
};

constexpr Cp1251Literal kKaltan{u8"Калтан"};
constexpr Cp1251Literal kOsiniki{u8"Осиники"};
constexpr Cp1251Literal kProkopyevsk{u8"Прокопьевск"};
constexpr Cp1251Literal kMyski{u8"Мыски"};

}  // namespace

class AveragesAndSavesTest : public QObject {
    Q_OBJECT

  private slots:
    void cleanup() { QFile::remove(databasePath()); }

    // The district's last student goes: the district takes its name from the
    // student above, and the ranking still lists every district.
    void aClearedStudentLeavesEveryDistrictRanked() {
        const ScopedDecimalSeparator comma(',');
        writeDatabase(databaseOf({
            {kKaltan.str(), {"5", "4", "4", "-", "-", "-"}},
            {kKaltan.str(), {"5", "4", "4", "-", "", "3"}},
            {},
            {kOsiniki.str(), {"5", "5", "5", "5", "5", "5"}},
            {kOsiniki.str(), {"5", "5", "5", "5", "5", "4"}},
            {},
            {kProkopyevsk.str(), {"4", "4", "4", "4", "4", "4"}},
            {kProkopyevsk.str(), {"4", "4", "5", "-", "-", "-"}},
            {},
            {kMyski.str(), {"3", "3", "3", "3", "3", "3"}},
        }));
        BoxRecorder boxes;
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        startUp(form);
        form.Button3->click();
        QCOMPARE(ranking(form, form2),
                 (QStringList{"Осиники 4,9", "Прокопьевск 4,1", "Калтан 3,7", "Мыски 3"}));

        constexpr int kCleared = 8;
        for (int column = 0; column <= StudentTable::kLastMarkColumn; ++column) {
            form.studentTable().SetCell(column, kCleared, "");
        }
        form.Button3->click();
        QCOMPARE(form.studentTable().GetCell(StudentTable::kAverageColumn, kCleared),
                 std::string());
        QCOMPARE(ranking(form, form2),
                 (QStringList{"Осиники 4,9", "Прокопьевск 4", "Калтан 3,7", "Мыски 3"}));
        QVERIFY(boxes.boxes.isEmpty());
    }

    // Averages belong to the marks they came from: a load takes them away
    // with the marks, and undoing the load brings both back.
    void aLoadLeavesNoAverageBesideTheLoadedStudents() {
        const ScopedDecimalSeparator comma(',');
        writeDatabase(databaseOf({
            {"A", {"5", "4", "4", "-", "-", "-"}},
            {"A", {"3", "3", "3", "3", "3", "3"}},
            {},
            {"B", {"5", "5", "5", "5", "5", "5"}},
        }));
        BoxRecorder boxes;
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        startUp(form);
        form.Button3->click();
        const QStringList worked = shownAverages(form);
        QCOMPARE(worked.mid(0, 5), (QStringList{"4,33", "3", "", "5", ""}));

        // Another table, whose students stand where the empty rows were.
        writeDatabase(databaseOf({
            {"C", {"4", "4", "4", "4", "4", "4"}},
            {"C", {"2", "2", "2", "2", "2", "2"}},
            {"C", {"3", "3", "3", "3", "3", "3"}},
            {},
            {"D", {"5", "-", "-", "-", "-", "-"}},
        }));
        form.Button2->click();
        QVERIFY(boxes.boxes.isEmpty());
        QCOMPARE(form.studentTable().GetCell(0, 3), std::string("C"));
        QCOMPARE(shownAverages(form), QStringList(1001, QString()));
        // Nothing to rank until the averages are worked out again.
        form.Button5->click();
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].kind, MessageBoxes::Kind::Message);
        boxes.boxes.clear();
        form.Button3->click();
        QCOMPARE(ranking(form, form2), (QStringList{"D 5", "C 3"}));

        // Undo the averages, then the load: the first table and its averages.
        form.commands().undoAction()->trigger();
        form.commands().undoAction()->trigger();
        QCOMPARE(form.studentTable().GetCell(0, 3), std::string());
        QCOMPARE(shownAverages(form), worked);
        QVERIFY(boxes.boxes.isEmpty());
    }

    // The load at start fails on a passing fault and the grid stays empty:
    // a save must not replace the table it could not read without asking.
    void aSaveAfterAFailedLoadAsksAndNoKeepsTheTable() {
        const QByteArray table = databaseOf({{"Town", {"5", "4", "3", "-", "-", "-"}}});
        writeDatabase(table);
        BoxRecorder boxes;
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        {
            HeldDatabase held;
            QVERIFY(held.held());
            startUp(form);
        }
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].kind, MessageBoxes::Kind::Error);
        QCOMPARE(form.studentTable().GetCell(0, 1), std::string());

        boxes.boxes.clear();
        boxes.answer(MessageBoxes::Kind::Question, false);
        form.studentTable().SetCell(0, 1, "Mine");
        form.Button1->click();
        QCOMPARE(boxes.boxes.size(), 2);
        QCOMPARE(boxes.boxes[0].kind, MessageBoxes::Kind::Confirm);
        QCOMPARE(boxes.boxes[1].kind, MessageBoxes::Kind::Question);
        QVERIFY2(boxes.boxes[1].text.contains(QStringLiteral("не смогла прочитать таблицу")),
                 qPrintable(boxes.boxes[1].text));
        QVERIFY(!boxes.boxes[1].text.contains(QStringLiteral("кто-то другой")));
        QCOMPARE(readDatabase(), table);

        // Yes replaces it; from then on this copy has seen the file.
        boxes.boxes.clear();
        boxes.answer(MessageBoxes::Kind::Question, true);
        form.Button1->click();
        QCOMPARE(boxes.boxes.size(), 2);
        QVERIFY(readDatabase().startsWith("Mine\r\n"));
        boxes.boxes.clear();
        form.Button1->click();
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].kind, MessageBoxes::Kind::Confirm);
    }

    // A load that failed over the empty table, or over no file, leaves
    // nothing to lose: the save asks only what it always asked.
    void aSaveAfterAFailedLoadOverTheEmptyTableAsksNothingMore() {
        writeDatabase(databaseOf({}));
        BoxRecorder boxes;
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        {
            HeldDatabase held;
            QVERIFY(held.held());
            startUp(form);
        }
        boxes.boxes.clear();
        form.studentTable().SetCell(0, 1, "Mine");
        form.Button1->click();
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].kind, MessageBoxes::Kind::Confirm);
        QVERIFY(readDatabase().startsWith("Mine\r\n"));
    }
};

MARKS_GUI_TEST_MAIN(AveragesAndSavesTest)
#include "AveragesAndSavesTest.moc"
