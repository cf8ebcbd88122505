// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QImage>
#include <QMap>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <functional>

#include "BoxRecorder.h"
#include "Cp1251Codec.h"
#include "GuiTestMain.h"
#include "GuiTestSupport.h"
#include "PreviewPrintButton.h"
#include "ScopedDecimalSeparator.h"
#include "grid/GridCommands.h"
#include "grid/StringGrid.h"
#include "print/MapDocument.h"
#include "print/PageFrame.h"
#include "print/PrintCommands.h"
#include "print/TableDocument.h"
#include "widgets/MarkerShape.h"
#include "windows/Unit1.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"

using marks::gui::BoxRecorder;
using marks::gui::Cp1251Codec;
using marks::gui::MapDocument;
using marks::gui::PrintCommands;
using marks::gui::TableDocument;
using marks::gui::TForm1;
using marks::gui::TForm2;
using marks::gui::TForm3;

namespace {

const QColor kKaltanFill(184, 1, 0);  // TColor 440

std::string cells(const QString& text) {
    return Cp1251Codec::encode(text).value();
}

struct Run {
    int code = -1;
    QString out;
};

Run run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000)) {
        return {};
    }
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
}

// The pages of a PDF's text as poppler lays it out.
QStringList pdfPages(const QString& pdf) {
    const Run text = run(QStringLiteral("pdftotext"), {"-layout", pdf, "-"});
    if (text.code != 0) {
        return {};
    }
    QStringList pages = text.out.split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) {
        pages.removeLast();
    }
    return pages;
}

// Every font line of pdffonts: name, type, encoding, emb, sub, uni, object.
QStringList pdfFonts(const QString& pdf) {
    const Run fonts = run(QStringLiteral("pdffonts"), {pdf});
    return fonts.code == 0 ? fonts.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2)
                           : QStringList();
}

QString pdfInfo(const QString& pdf, const QString& field) {
    const Run info = run(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(field),
                                  QRegularExpression::MultilineOption);
    return line.match(info.out).captured(1).trimmed();
}

// A word of a PDF as poppler places it, in points from the page's corner.
struct PlacedWord {
    int page = 0;
    QRectF box;
    QString text;
};

QList<PlacedWord> pdfPlacedWords(const QString& pdf) {
    const Run text = run(QStringLiteral("pdftotext"), {"-bbox", pdf, "-"});
    QList<PlacedWord> placed;
    int page = 0;
    static const QRegularExpression tag(
        QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" "
                       "xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto match = tag.globalMatch(text.out); match.hasNext();) {
        const QRegularExpressionMatch each = match.next();
        if (each.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        placed.append({page,
                       QRectF(QPointF(each.captured(1).toDouble(), each.captured(2).toDouble()),
                              QPointF(each.captured(3).toDouble(), each.captured(4).toDouble())),
                       each.captured(5)});
    }
    return placed;
}

// The size in points of the printed face whose words poppler boxes so
// high: a box runs from the face's ascent to its descent.
qreal pointSize(const QRectF& box) {
    QFont face = marks::gui::PageFrame::font(10);
    constexpr int kEm = 1000;
    face.setPixelSize(kEm);
    const QFontMetricsF metrics(face);
    return box.height() * kEm / (metrics.ascent() + metrics.descent());
}

// The words of a line, so layouts that space them differently compare.
QStringList words(const QString& text) {
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// The main window's document, as its print command makes it.
TableDocument classList(const TForm1& form, const marks::CellRange& selection) {
    return TableDocument::fromGrid(
        *form.Sg, selection, {marks::StudentTable::kTownColumn, marks::StudentTable::kNameColumn});
}

PrintCommands& printingOf(QObject& window) {
    auto* commands = window.findChild<PrintCommands*>();
    if (commands == nullptr) {
        qFatal("the window has no print commands");
    }
    return *commands;
}

// A full class list: every one of the 1001 rows, a Cyrillic name and a mark
// with a comma, the last row's name its own.
void fillClassList(marks::StudentTable& table) {
    table.SetHeadings();
    for (int row = 1; row <= 1001; ++row) {
        table.SetCell(0, row, cells(QStringLiteral("Калтан")));
        table.SetCell(1, row,
                      cells(QStringLiteral("Ученик%1 Пётр").arg(row, 4, 10, QLatin1Char('0'))));
        for (int column = 2; column <= 7; ++column) {
            table.SetCell(column, row, std::to_string(2 + (row + column) % 4));
        }
        table.SetCell(8, row, "4,33");
    }
    table.SetCell(1, 1001, cells(QStringLiteral("Яковлева Юлия")));
}

// Runs `inside` while the map is up after the district window's button.
void whileMapUp(TForm2& form2, TForm3& form3, std::function<void()> inside) {
    QTimer::singleShot(0, &form3, [&form3, inside = std::move(inside)] {
        if (QTest::qWaitForWindowExposed(&form3)) {
            inside();
        }
        form3.close();
    });
    form2.Button1->click();
}

// The page as poppler draws it at 150 dpi.
QImage rasterAt150(const QString& pdf, const QString& directory) {
    const QString stem = QDir(directory).filePath(QStringLiteral("page"));
    if (run(QStringLiteral("pdftoppm"), {"-r", "150", "-png", "-singlefile", pdf, stem}).code !=
        0) {
        return {};
    }
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

bool isDark(QRgb pixel) {
    return qRed(pixel) < 80 && qGreen(pixel) < 80 && qBlue(pixel) < 80;
}

// Every word of a PDF's text, page after page.
QStringList pdfWords(const QString& pdf) {
    return words(pdfPages(pdf).join(QLatin1Char('\n')));
}

// Every letter of some words, in order of code.
QList<QChar> letters(const QStringList& words) {
    QList<QChar> all;
    for (const QString& word : words) {
        for (const QChar letter : word) {
            if (letter.isLetter()) {
                all << letter;
            }
        }
    }
    std::sort(all.begin(), all.end());
    return all;
}

// The letters of each word, in order; the words with none left out.
QStringList letterWords(const QStringList& words) {
    QStringList kept;
    for (const QString& word : words) {
        QString letters;
        for (const QChar letter : word) {
            if (letter.isLetter()) {
                letters += letter;
            }
        }
        if (!letters.isEmpty()) {
            kept << letters;
        }
    }
    return kept;
}

// The PDF that cups-pdf makes of the job titled `title`, once finished;
// empty when none comes within two minutes.
QString arrival(const QDir& out, const QString& title) {
    QElapsedTimer waited;
    waited.start();
    qint64 lastSize = -1;
    while (waited.elapsed() < 120000) {
        const QFileInfoList files =
            out.entryInfoList({title + QStringLiteral("*.pdf")}, QDir::Files);
        if (files.size() == 1) {
            // Written in one go when the job ends; a size that holds still is done.
            if (files[0].size() > 0 && files[0].size() == lastSize) {
                return files[0].filePath();
            }
            lastSize = files[0].size();
        }
        QTest::qWait(250);
    }
    return {};
}

// A printer set up as the PDF command sets it, to ask a document where it goes.
void asSaved(QPrinter& printer, const marks::gui::PrintDocument& document) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    PrintCommands::prepare(printer, document);
}

}  // namespace

class PrintTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        for (const char* tool : {"pdftotext", "pdffonts", "pdfinfo", "pdftoppm"}) {
            QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
                     "poppler-utils is needed");
        }
    }

    // Last in every window's context menu: print, then PDF; after a
    // separator, and on the grids after «Сохранить как таблицу…».
    void everyWindowEndsItsMenuWithPrintAndPdf() {
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        const QList<QAction*> map = form3.actions();
        const QList<QAction*> main = form.commands().contextMenu()->actions();
        const QList<QAction*> ranking =
            form2.Sg2->findChild<marks::gui::GridCommands*>()->contextMenu()->actions();
        QCOMPARE(map[map.size() - 3]->objectName(), QString());
        for (const QList<QAction*>& grid : {main, ranking}) {
            QCOMPARE(grid[grid.size() - 3]->objectName(), QStringLiteral("SaveWorkbook"));
        }
        for (const QList<QAction*>& actions : {map, main, ranking}) {
            QVERIFY(actions.size() >= 4);
            const qsizetype separator =
                actions[actions.size() - 3]->objectName() == QStringLiteral("SaveWorkbook")
                    ? actions.size() - 4
                    : actions.size() - 3;
            QVERIFY(actions[separator]->isSeparator());
            QCOMPARE(actions[actions.size() - 2]->text(), QStringLiteral("Печать…"));
            QCOMPARE(actions[actions.size() - 2]->shortcut(), QKeySequence(QKeySequence::Print));
            QCOMPARE(actions.back()->text(), QStringLiteral("Сохранить как PDF…"));
        }
        // Nothing to print until a row has text; the map always shows.
        QVERIFY(map.back()->isEnabled());
        QVERIFY(!main.back()->isEnabled());
        QVERIFY(!ranking.back()->isEnabled());
        form.Sg->model()->setData(form.Sg->model()->index(4, 1), QStringLiteral("Иванов"));
        form2.districtTable().SetCell(0, 1, cells(QStringLiteral("Калтан")));
        QTRY_VERIFY(main.back()->isEnabled());
        QVERIFY(main[main.size() - 2]->isEnabled());
        QTRY_VERIFY(ranking.back()->isEnabled());
    }

    // The full table: the headings on every page, every row once and in
    // order, row 1001 on the last page, the foot counting the pages, the
    // document's name in the header.
    void fullClassListPaginates() {
        BoxRecorder boxes;
        QTemporaryDir directory;
        directory.setAutoRemove(qEnvironmentVariableIsEmpty("MARKS_KEEP_PDF"));
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        fillClassList(form.studentTable());
        const QString pdf = directory.filePath(QStringLiteral("Оценки.pdf"));
        QVERIFY(printingOf(form).saveTo(pdf));
        QVERIFY(boxes.boxes.isEmpty());

        const TableDocument document = classList(form, {});
        QCOMPARE(document.rows().size(), 1001);
        QPrinter printer(QPrinter::HighResolution);
        asSaved(printer, document);
        const int pageCount = document.pageCount(printer);
        QVERIFY(pageCount > 1);
        QCOMPARE(pdfInfo(pdf, QStringLiteral("Pages")).toInt(), pageCount);
        QCOMPARE(pdfInfo(pdf, QStringLiteral("Title")), QStringLiteral("Оценки"));

        const QStringList pages = pdfPages(pdf);
        QCOMPARE(pages.size(), pageCount);
        QStringList headings{"Город",   "Фамилия", "имя",   "отчество", "Физика",  "Матем.",
                             "Информ.", "Химия",   "Англ.", "История",  "Средний", "Бал"};
        std::sort(headings.begin(), headings.end());
        int expected = 1;
        for (int page = 0; page < pageCount; ++page) {
            QStringList lines = pages[page].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            QVERIFY(lines.size() > 3);
            QCOMPARE(words(lines.takeFirst()),
                     (QStringList{QStringLiteral("Оценки"), marks::gui::PageFrame::today()}));
            QCOMPARE(words(lines.takeLast()),
                     words(QStringLiteral("Страница %1 из %2").arg(page + 1).arg(pageCount)));
            // The headings, some wrapped onto a second line.
            QStringList heading;
            while (!lines.isEmpty() && heading.size() < headings.size()) {
                heading << words(lines.takeFirst());
            }
            std::sort(heading.begin(), heading.end());
            QCOMPARE(heading, headings);
            for (const QString& line : lines) {
                const QStringList row = words(line);
                const QString name =
                    expected == 1001
                        ? QStringLiteral("Яковлева")
                        : QStringLiteral("Ученик%1").arg(expected, 4, 10, QLatin1Char('0'));
                QVERIFY2(row.size() == 10 && row[0] == QStringLiteral("Калтан") && row[1] == name &&
                             row.last() == QStringLiteral("4,33"),
                         qPrintable(line));
                ++expected;
            }
        }
        QCOMPARE(expected, 1002);
        QVERIFY(pages.back().contains(QStringLiteral("Яковлева Юлия")));

        const QStringList fonts = pdfFonts(pdf);
        QVERIFY(!fonts.isEmpty());
        for (const QString& font : fonts) {
            const QStringList fields = words(font);
            QVERIFY2(fields.size() >= 7 && fields[fields.size() - 5] == QStringLiteral("yes"),
                     qPrintable(font));
            QVERIFY2(!font.contains(QStringLiteral("Type 3")), qPrintable(font));
        }
    }

    // The class list at a reading size whatever its texts: portrait while
    // the nine columns fit across it, landscape when a text is too long for
    // that, and a text too long even across landscape cut at its cell's
    // edge, as the grid cuts it, the other texts whole.
    void classListReadsOnPaper_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pageSize");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<bool>("wrapped");
        // The sample's longest name, in its longest town.
        QTest::newRow("names of every day") << QStringLiteral("Пономарёва Александра Вячеславовна")
                                            << QStringLiteral("595 x 842") << false << true;
        QTest::newRow("a name too long for portrait")
            << QStringLiteral(
                   "Константинопольская-Преображенская Александра-Виктория "
                   "Вячеславовна")
            << QStringLiteral("842 x 595") << false << false;
        QTest::newRow("a name too long for landscape")
            << QStringLiteral(
                   "Константинопольская-Преображенская Александра-Виктория "
                   "Вячеславовна, она же Константинопольская-Преображенская "
                   "Александра-Виктория Вячеславовна")
            << QStringLiteral("842 x 595") << true << true;
    }

    void classListReadsOnPaper() {
        QFETCH(QString, name);
        QFETCH(QString, pageSize);
        QFETCH(bool, cut);
        QFETCH(bool, wrapped);
        BoxRecorder boxes;
        QTemporaryDir directory;
        directory.setAutoRemove(qEnvironmentVariableIsEmpty("MARKS_KEEP_PDF"));
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        fillClassList(form.studentTable());
        form.studentTable().SetCell(0, 2, cells(QStringLiteral("Междуреченск")));
        form.studentTable().SetCell(1, 2, cells(name));
        const QString pdf = directory.filePath(QStringLiteral("Оценки.pdf"));
        QVERIFY(printingOf(form).saveTo(pdf));
        QVERIFY(boxes.boxes.isEmpty());
        QVERIFY2(pdfInfo(pdf, QStringLiteral("Page size")).startsWith(pageSize),
                 qPrintable(pdfInfo(pdf, QStringLiteral("Page size"))));

        // Every word of every page, the header's and the foot's too.
        const QList<PlacedWord> placed = pdfPlacedWords(pdf);
        QVERIFY(placed.size() > 1001 * 9);
        for (const PlacedWord& word : placed) {
            QVERIFY2(
                pointSize(word.box) >= 8.95,
                qPrintable(QStringLiteral("%1 at %2 pt").arg(word.text).arg(pointSize(word.box))));
        }

        const QStringList pages = pdfPages(pdf);
        QVERIFY(!pages.isEmpty());
        const QStringList lines = pages[0].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const auto second = std::find_if(lines.begin(), lines.end(), [](const QString& line) {
            return line.contains(QStringLiteral("Междуреченск"));
        });
        QVERIFY(second != lines.end());
        // «Средний Бал» on one line where the headings fit whole, on two
        // where the page is too narrow for that.
        const auto placedOnPage1 = [&placed](const QString& text) {
            return std::find_if(placed.begin(), placed.end(), [&text](const PlacedWord& word) {
                return word.page == 1 && word.text == text;
            });
        };
        const auto average = placedOnPage1(QStringLiteral("Средний"));
        const auto mark = placedOnPage1(QStringLiteral("Бал"));
        QVERIFY(average != placed.end() && mark != placed.end());
        QCOMPARE(mark->box.center().y() > average->box.bottom(), wrapped);
        if (cut) {
            QVERIFY2(second->contains(QStringLiteral("…")) && !second->contains(name),
                     qPrintable(*second));
        } else {
            QVERIFY2(second->contains(name) && !second->contains(QStringLiteral("…")),
                     qPrintable(*second));
        }
        // The marks and the average stay whole beside it, as do the others' rows.
        QVERIFY2(words(*second).mid(words(*second).size() - 7) ==
                     words(QStringLiteral("2 3 4 5 2 3 4,33")),
                 qPrintable(*second));
        QCOMPARE(pages.join(QString()).count(QStringLiteral("…")), cut ? 1 : 0);
    }

    // The sample's districts each stand whole on one page: a page breaks
    // where a district's empty row is, rather than inside the next
    // district, and starts and ends with a student.
    void sampleDistrictsStandWhole() {
        BoxRecorder boxes;
        QTemporaryDir directory;
        directory.setAutoRemove(qEnvironmentVariableIsEmpty("MARKS_KEEP_PDF"));
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        QFile sample(QStringLiteral(MARKS_SAMPLE_DATABASE));
        QVERIFY(sample.open(QIODevice::ReadOnly));
        const QList<QByteArray> texts = sample.readAll().split('\n');
        QVERIFY(texts.size() >= 8008);
        form.studentTable().SetHeadings();
        QMap<QString, int> students;
        for (int line = 0; line < 8008; ++line) {
            const QByteArray text =
                texts[line].endsWith('\r') ? texts[line].chopped(1) : texts[line];
            form.studentTable().SetCell(line % 8, 1 + line / 8, text.toStdString());
            if (line % 8 == 0 && !text.isEmpty()) {
                ++students[Cp1251Codec::decode(text.toStdString())];
            }
        }
        QCOMPARE(students.size(), 7);
        const QString pdf = directory.filePath(QStringLiteral("Оценки.pdf"));
        QVERIFY(printingOf(form).saveTo(pdf));
        QVERIFY(boxes.boxes.isEmpty());

        const TableDocument document = classList(form, {});
        QPrinter printer(QPrinter::HighResolution);
        asSaved(printer, document);
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);
        const QList<TableDocument::PageRows> pages = document.pages(printer);
        QVERIFY(pages.size() > 1);
        const auto blank = [&document](qsizetype row) {
            return document.rows()[row].join(QString()).isEmpty();
        };
        for (const TableDocument::PageRows& page : pages) {
            QVERIFY(page.first < page.end);
            QVERIFY(!blank(page.first));
            QVERIFY(&page == &pages.back() || !blank(page.end - 1));
        }

        const QStringList printed = pdfPages(pdf);
        QCOMPARE(printed.size(), pages.size());
        QMap<QString, int> pageOf;
        QMap<QString, int> found;
        for (int page = 0; page < printed.size(); ++page) {
            for (const QString& line : printed[page].split(QLatin1Char('\n'))) {
                const QStringList row = words(line);
                if (row.isEmpty() || !students.contains(row.first())) {
                    continue;
                }
                QCOMPARE(pageOf.value(row.first(), page), page);
                pageOf[row.first()] = page;
                ++found[row.first()];
            }
        }
        QCOMPARE(found, students);
    }

    // A block of more than one cell prints only itself; empty rows inside stay.
    void selectionPrintsOnlyItsBlock() {
        BoxRecorder boxes;
        QTemporaryDir directory;
        directory.setAutoRemove(qEnvironmentVariableIsEmpty("MARKS_KEEP_PDF"));
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        fillClassList(form.studentTable());
        form.studentTable().SetCell(1, 11, "");
        form.studentTable().SetCell(2, 11, "");
        QItemSelectionModel* selection = form.Sg->selectionModel();
        selection->select(
            QItemSelection(form.Sg->model()->index(9, 1), form.Sg->model()->index(11, 2)),
            QItemSelectionModel::ClearAndSelect);
        const QString pdf = directory.filePath(QStringLiteral("block.pdf"));
        QVERIFY(printingOf(form).saveTo(pdf));
        const QStringList pages = pdfPages(pdf);
        QCOMPARE(pages.size(), 1);
        const QStringList lines = pages[0].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 5);  // header, headings, two rows, foot: the empty row shows no text
        QCOMPARE(words(lines[1]), words(QStringLiteral("Фамилия имя отчество Физика")));
        QCOMPARE(words(lines[2]), words(QStringLiteral("Ученик0010 Пётр 2")));
        QCOMPARE(words(lines[3]), words(QStringLiteral("Ученик0012 Пётр 4")));
        const TableDocument block = classList(form, form.commands().selection());
        QCOMPARE(block.rows().size(), 3);
        QCOMPARE(block.rows()[1], (QStringList{QString(), QString()}));
    }

    // The ranking: the rows with a town, in their order and each with its
    // place, under the headings.
    void rankingPrintsTheRankedRows() {
        marks::ScopedDecimalSeparator comma(',');
        BoxRecorder boxes;
        QTemporaryDir directory;
        directory.setAutoRemove(qEnvironmentVariableIsEmpty("MARKS_KEEP_PDF"));
        TForm3 form3;
        TForm2 form2(form3);
        marks::DistrictTable& table = form2.districtTable();
        table.SetCell(0, 0, cells(QStringLiteral("Район")));
        table.SetCell(1, 0, cells(QStringLiteral("Средний балл")));
        const QStringList towns{"Междуреченск", "Калтан", "Осиники"};
        const QStringList averages{"4,5", "3,7", "3,25"};
        for (int row = 0; row < towns.size(); ++row) {
            table.SetCell(0, row + 1, cells(towns[row]));
            table.SetCell(1, row + 1, cells(averages[row]));
        }
        const QString pdf = directory.filePath(QStringLiteral("Рейтинг районов.pdf"));
        QVERIFY(printingOf(form2).saveTo(pdf));
        const QStringList pages = pdfPages(pdf);
        QCOMPARE(pages.size(), 1);
        const QStringList lines = pages[0].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 6);
        QCOMPARE(words(lines[0]).first(), QStringLiteral("Рейтинг"));
        QCOMPARE(words(lines[0])[1], QStringLiteral("районов"));
        QCOMPARE(words(lines[1]), words(QStringLiteral("Место Район Средний балл")));
        for (int row = 0; row < towns.size(); ++row) {
            QCOMPARE(words(lines[row + 2]),
                     (QStringList{QString::number(row + 1), towns[row], averages[row]}));
        }
        QCOMPARE(words(lines[5]), words(QStringLiteral("Страница 1 из 1")));
        for (const QString& font : pdfFonts(pdf)) {
            QVERIFY2(words(font).size() >= 7 && words(font)[words(font).size() - 5] == "yes",
                     qPrintable(font));
        }
    }

    // The map redrawn on paper: landscape, Калтан's circle in its exact
    // colour where the window has it, scaled, with a black outline; the
    // captions and values as text.
    void mapPrintsVectorCircles() {
        marks::ScopedDecimalSeparator comma(',');
        BoxRecorder boxes;
        QTemporaryDir directory;
        directory.setAutoRemove(qEnvironmentVariableIsEmpty("MARKS_KEEP_PDF"));
        TForm3 form3;
        TForm2 form2(form3);
        form2.districtTable().SetCell(0, 1, cells(QStringLiteral("Калтан")));
        form2.districtTable().SetCell(1, 1, "3,7");
        const QString pdf = directory.filePath(QStringLiteral("Карта.pdf"));
        bool saved = false;
        QRect marker;
        QSize window;
        whileMapUp(form2, form3, [&] {
            saved = printingOf(form3).saveTo(pdf);
            marker = form3.KrKal->geometry();
            window = form3.size();
        });
        QVERIFY(boxes.boxes.isEmpty());
        QVERIFY(saved);
        QCOMPARE(marker, QRect(300, 193, 37, 37));
        QVERIFY(pdfInfo(pdf, QStringLiteral("Page size"))
                    .startsWith(QStringLiteral("842 x 595 pts (A4)")));

        const QStringList pages = pdfPages(pdf);
        QCOMPARE(pages.size(), 1);
        QCOMPARE(words(pages[0]).first(), QStringLiteral("Карта"));
        QVERIFY(pages[0].contains(QStringLiteral("Калтан-3,7")));
        QVERIFY(pages[0].contains(QStringLiteral("Междуреченск-0")));
        for (const QString& font : pdfFonts(pdf)) {
            QVERIFY2(words(font).size() >= 7 && words(font)[words(font).size() - 5] == "yes",
                     qPrintable(font));
            QVERIFY2(!font.contains(QStringLiteral("Type 3")), qPrintable(font));
        }

        // Where the document puts the map, in 150 dpi pixels of the page.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        printer.setPageOrientation(QPageLayout::Landscape);
        // The map as laid out by a document of the same size.
        const QPointF origin = printer.pageLayout().paintRectPixels(printer.resolution()).topLeft();
        TForm3 sameSize;
        sameSize.resize(window);
        const QRectF placed = MapDocument::fromWindow(sameSize).placement(printer);
        const qreal toRaster = 150.0 / printer.resolution();
        const qreal scale = placed.width() / window.width() * toRaster;
        QVERIFY(scale > 1.0);
        const QPointF centre =
            (origin + placed.topLeft()) * toRaster +
            QPointF(marker.left() + marker.width() / 2.0, marker.top() + marker.height() / 2.0) *
                scale;
        const QImage page = rasterAt150(pdf, directory.path());
        QVERIFY(std::abs(page.width() - 1754) <= 1 && std::abs(page.height() - 1240) <= 1);
        const QPoint middle = centre.toPoint();
        // The fill, exactly, around the centre.
        for (const QPoint step : {QPoint(0, 0), QPoint(-3, 2), QPoint(4, -4)}) {
            QCOMPARE(page.pixelColor(middle + step), kKaltanFill);
        }
        // Out along each axis the fill goes on to the rim, where the outline
        // is black, and the circle is as wide as the marker, scaled.
        // The fill reaches to the outline's inner edge, half a window pixel in.
        const qreal radius = (marker.width() - 2) / 2.0 * scale;
        for (const QPoint direction : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            int distance = 0;
            while (page.pixelColor(middle + direction * (distance + 1)) == kKaltanFill) {
                ++distance;
            }
            QVERIFY2(std::abs(distance - radius) <= 2.5,
                     qPrintable(QStringLiteral("%1 against %2").arg(distance).arg(radius)));
            bool outline = false;
            for (int more = 1; more <= 3; ++more) {
                outline = outline || isDark(page.pixel(middle + direction * (distance + more)));
            }
            QVERIFY(outline);
        }
    }

    // Ctrl+P shows the preview of the document's pages first.
    void printShowsThePreview() {
        BoxRecorder boxes;
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        // Shown, the window loads the database beside the program: none here.
        QVERIFY(marks::gui::test::showAndActivate(form));
        fillClassList(form.studentTable());
        QTRY_VERIFY(printingOf(form).printAction()->isEnabled());
        int shown = -1;
        int expected = 0;
        QTimer::singleShot(0, &form, [&] {
            auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            auto* preview = dialog->findChild<QPrintPreviewWidget*>();
            QVERIFY(preview != nullptr);
            QTRY_VERIFY(preview->pageCount() > 0);
            shown = preview->pageCount();
            expected = classList(form, {}).pageCount(*dialog->printer());
            dialog->reject();
        });
        QTest::keyClick(form.Sg, Qt::Key_P, Qt::ControlModifier);
        QVERIFY(expected > 1);
        QCOMPARE(shown, expected);
    }

    // The PDF dialog offers the window's own name, in the documents folder
    // first and then in the folder last used, and adds the suffix.
    void pdfDialogRemembersTheFolder() {
        BoxRecorder boxes;
        QTemporaryDir directory;
        TForm3 form3;
        TForm2 form2(form3);
        form3.prepareShowing();
        form2.districtTable().SetCell(0, 1, cells(QStringLiteral("Калтан")));
        form2.districtTable().SetCell(1, 1, "3,7");
        QTRY_VERIFY(printingOf(form2).pdfAction()->isEnabled());
        QStringList offered;
        const auto answer = [&](const QString& name) {
            QTimer::singleShot(0, &form3, [&, name] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog != nullptr);
                QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
                offered << dialog->selectedFiles().value(0);
                if (name.isEmpty()) {
                    static_cast<QDialog*>(dialog)->reject();
                    return;
                }
                dialog->selectFile(directory.filePath(name));
                static_cast<QDialog*>(dialog)->accept();
            });
        };
        answer(QStringLiteral("карта"));
        printingOf(form3).savePdf();
        answer({});
        printingOf(form2).savePdf();
        QVERIFY(boxes.boxes.isEmpty());
        QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (documents.isEmpty() || !QDir(documents).exists()) {
            documents = QDir::homePath();
        }
        QCOMPARE(offered.size(), 2);
        QCOMPARE(QFileInfo(offered[0]).fileName(), QStringLiteral("Карта.pdf"));
        QCOMPARE(QFileInfo(offered[0]).absolutePath(), QDir(documents).absolutePath());
        QCOMPARE(QFileInfo(offered[1]).fileName(), QStringLiteral("Рейтинг районов.pdf"));
        QCOMPARE(QFileInfo(offered[1]).absolutePath(), QDir(directory.path()).absolutePath());
        QCOMPARE(pdfInfo(directory.filePath(QStringLiteral("карта.pdf")), QStringLiteral("Pages")),
                 QStringLiteral("1"));
        QVERIFY(!QFile::exists(directory.filePath(QStringLiteral("Рейтинг районов.pdf"))));
    }

    // A bare name is «Отчёт.pdf» already when the dialog asks about
    // replacing; No leaves the file and the dialog open.
    void pdfDialogAsksBeforeReplacingTheSuffixedFile() {
        BoxRecorder boxes;
        QTemporaryDir directory;
        const QString existing = directory.filePath(QStringLiteral("Отчёт.pdf"));
        {
            QFile file(existing);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("kept");
        }
        TForm3 form3;
        form3.prepareShowing();
        QString question;
        bool stillOpen = false;
        QTimer::singleShot(0, &form3, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            dialog->selectFile(directory.filePath(QStringLiteral("Отчёт")));
            QTimer::singleShot(0, dialog, [&, dialog] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (box != nullptr) {
                    question = box->text();
                    box->button(QMessageBox::No)->click();
                }
                QTimer::singleShot(0, dialog, [&, dialog] {
                    stillOpen = QApplication::activeModalWidget() == dialog;
                    dialog->reject();
                });
            });
            static_cast<QDialog*>(dialog)->accept();
        });
        printingOf(form3).savePdf();
        QVERIFY2(question.contains(QStringLiteral("Отчёт.pdf")), qPrintable(question));
        QVERIFY(stillOpen);
        QVERIFY(boxes.boxes.isEmpty());
        QFile file(existing);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("kept"));
    }

    // A document that cannot be written, to a file or a printer, shows
    // the error box, which names where it went.
    void failureShowsTheErrorBox_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("toPrinter");
        for (const char* window : {"class list", "ranking", "map"}) {
            QTest::addRow("%s as PDF", window) << QString::fromLatin1(window) << false;
            QTest::addRow("%s on a printer", window) << QString::fromLatin1(window) << true;
        }
    }

    void failureShowsTheErrorBox() {
        QFETCH(QString, window);
        QFETCH(bool, toPrinter);
        BoxRecorder boxes;
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        form3.prepareShowing();
        fillClassList(form.studentTable());
        form2.districtTable().SetCell(0, 1, cells(QStringLiteral("Калтан")));
        form2.districtTable().SetCell(1, 1, "3,7");
        QObject& shown = window == QLatin1String("class list") ? static_cast<QObject&>(form)
                         : window == QLatin1String("ranking")  ? static_cast<QObject&>(form2)
                                                               : static_cast<QObject&>(form3);
        const QString path = QStringLiteral("/nonexistent-directory/%1.pdf").arg(window);
        if (toPrinter) {
            // A printer whose output cannot be opened, as a file chosen in
            // the system's print dialog may be.
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            QVERIFY(!printingOf(shown).printOn(printer));
        } else {
            QVERIFY(!printingOf(shown).saveTo(path));
        }
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].kind, marks::gui::MessageBoxes::Kind::Error);
        QVERIFY2(boxes.boxes[0].text.contains(path), qPrintable(boxes.boxes[0].text));
    }

    // Each document through the real printing system, no dialog: a private
    // cupsd with a cups-pdf queue (tests/print/cups_queue.sh sets it up)
    // turns it into a PDF with the same text as the one saved directly.
    void printsThroughCups() {
        const QString queue = qEnvironmentVariable("MARKS_TEST_PRINTER");
        if (queue.isEmpty()) {
            QSKIP("needs the private CUPS queue: the print_through_cups test runs it");
        }
        const QDir out(qEnvironmentVariable("MARKS_TEST_PRINT_OUT"));
        QVERIFY(out.exists());
        marks::ScopedDecimalSeparator comma(',');
        BoxRecorder boxes;
        QTemporaryDir directory;
        directory.setAutoRemove(qEnvironmentVariableIsEmpty("MARKS_KEEP_PDF"));
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        fillClassList(form.studentTable());
        form2.districtTable().SetCell(0, 0, cells(QStringLiteral("Район")));
        form2.districtTable().SetCell(1, 0, cells(QStringLiteral("Средний балл")));
        form2.districtTable().SetCell(0, 1, cells(QStringLiteral("Калтан")));
        form2.districtTable().SetCell(1, 1, "3,7");

        const auto printBoth = [&](const PrintCommands& commands, const QString& name) {
            const QString direct = directory.filePath(name + QStringLiteral(".pdf"));
            QVERIFY(commands.saveTo(direct));
            QPrinter printer(QPrinter::HighResolution);
            QCOMPARE(printer.outputFormat(), QPrinter::NativeFormat);
            printer.setPrinterName(queue);
            printer.setDocName(name);
            QVERIFY(commands.printOn(printer));
            QVERIFY(printer.printerState() != QPrinter::Error);
        };
        printBoth(printingOf(form), QStringLiteral("class-list"));
        printBoth(printingOf(form2), QStringLiteral("ranking"));
        whileMapUp(form2, form3, [&] { printBoth(printingOf(form3), QStringLiteral("map")); });
        QVERIFY(boxes.boxes.isEmpty());

        for (const QString name : {"class-list", "ranking", "map"}) {
            const QString arrived = arrival(out, name);
            QVERIFY2(!arrived.isEmpty(), qPrintable(name));
            const QString direct = directory.filePath(name + QStringLiteral(".pdf"));
            QCOMPARE(pdfInfo(arrived, QStringLiteral("Pages")),
                     pdfInfo(direct, QStringLiteral("Pages")));
            const QStringList printed = pdfWords(arrived);
            QVERIFY(printed.size() > 5);
            if (name != QLatin1String("map")) {
                // Ghostscript in cups-pdf redraws one of the two subsets
                // that the PostScript carries of the face as pictures,
                // which of them depending on the glyphs in use: here the
                // digits' and the stops'. The paper shows them; the words'
                // letters arrive, in order.
                QCOMPARE(letterWords(printed), letterWords(pdfWords(direct)));
            } else {
                // The landscape page arrives turned, its text over the picture
                // in pieces and in another order, and the narrowed captions'
                // dashes and the digits lost as text on the way through
                // PostScript, as above: the same letters all the same.
                QCOMPARE(letters(printed), letters(pdfWords(direct)));
            }
        }
    }

    // With a printer, the preview's print button leads to the system's
    // print dialog, and what it accepts is printed there and closes the
    // preview: the private CUPS queue receives the class list's pages.
    void previewPrintsThroughTheDialog() {
        const QString queue = qEnvironmentVariable("MARKS_TEST_PRINTER");
        if (queue.isEmpty()) {
            QSKIP("needs the private CUPS queue: the print_preview_through_cups test runs it");
        }
        const QDir out(qEnvironmentVariable("MARKS_TEST_PRINT_OUT"));
        QVERIFY(out.exists());
        BoxRecorder boxes;
        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        QVERIFY(marks::gui::test::showAndActivate(form));
        fillClassList(form.studentTable());
        QTRY_VERIFY(printingOf(form).printAction()->isEnabled());
        // Shown, the window found no database beside the program.
        boxes.boxes.clear();
        QString chosenPrinter;
        bool previewOpenAfter = true;
        int pages = 0;
        QTimer::singleShot(0, &form, [&] {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            QVERIFY(preview != nullptr);
            pages = classList(form, {}).pageCount(*preview->printer());
            QAction* button = marks::gui::test::previewPrintButton(*preview);
            QVERIFY(button != nullptr);
            QTimer::singleShot(0, preview, [&] {
                auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
                if (dialog == nullptr) {
                    return;
                }
                chosenPrinter = dialog->printer()->printerName();
                dialog->accept();
            });
            button->trigger();
            previewOpenAfter = QApplication::activeModalWidget() == preview;
            if (previewOpenAfter) {
                preview->reject();
            }
        });
        printingOf(form).print();
        QCOMPARE(chosenPrinter, queue);
        QVERIFY(!previewOpenAfter);
        QVERIFY(boxes.boxes.isEmpty());
        const QString arrived = arrival(out, QString());
        QVERIFY(!arrived.isEmpty());
        QCOMPARE(pdfInfo(arrived, QStringLiteral("Pages")).toInt(), pages);
        QVERIFY(pdfWords(arrived).contains(QStringLiteral("Яковлева")));
    }
};

MARKS_GUI_TEST_MAIN(PrintTest)

#include "PrintTest.moc"
