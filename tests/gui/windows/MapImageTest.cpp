// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <functional>

#include "BoxRecorder.h"
#include "GuiTestMain.h"
#include "ScopedDecimalSeparator.h"
#include "windows/MapImageCommands.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"

using marks::gui::BoxRecorder;
using marks::gui::MapImageCommands;
using marks::gui::MessageBoxes;
using marks::gui::TForm2;
using marks::gui::TForm3;

namespace {

const char* const kKaltan = "\xCA\xE0\xEB\xF2\xE0\xED";

// Runs `inside` while the map is up after the district window's button,
// then closes it as the user would.
void whileMapUp(TForm2& form2, TForm3& form3, std::function<void()> inside) {
    QTimer::singleShot(0, &form3, [&form3, inside = std::move(inside)] {
        if (QTest::qWaitForWindowExposed(&form3)) {
            inside();
        }
        form3.close();
    });
    form2.Button1->click();
}

MapImageCommands& commandsOf(TForm3& form3) {
    auto* commands = form3.findChild<MapImageCommands*>();
    if (commands == nullptr) {
        qFatal("the map window has no image commands");
    }
    return *commands;
}

QImage rgb(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB32);
}

// The largest difference of a colour channel between two images of one size.
int largestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

}  // namespace

class MapImageTest : public QObject {
    Q_OBJECT

  private slots:
    void contextMenuOffersCopyAndSave() {
        TForm3 form3;
        MapImageCommands& commands = commandsOf(form3);
        QCOMPARE(form3.contextMenuPolicy(), Qt::ActionsContextMenu);
        // First in the menu; printing follows them.
        QCOMPARE(form3.actions().mid(0, 2),
                 (QList<QAction*>{commands.copyAction(), commands.saveAction()}));
        QCOMPARE(commands.copyAction()->text(), QStringLiteral("Копировать изображение"));
        QCOMPARE(commands.saveAction()->text(), QStringLiteral("Сохранить изображение…"));
        QCOMPARE(commands.copyAction()->shortcut(), QKeySequence(QKeySequence::Copy));
    }

    // What is saved is what the window shows, pixel for pixel: picture,
    // captions, values and the coloured marker.
    void savedPngIsTheWindowAsShown() {
        marks::ScopedDecimalSeparator comma(',');
        BoxRecorder boxes;
        QTemporaryDir directory;
        QVERIFY(directory.isValid());
        TForm3 form3;
        TForm2 form2(form3);
        form2.districtTable().SetCell(0, 1, kKaltan);
        form2.districtTable().SetCell(1, 1, "3,7");
        const QString png = directory.filePath(QStringLiteral("карта.png"));
        const QString jpeg = directory.filePath(QStringLiteral("карта.jpg"));
        QImage window;
        QImage clipboard;
        bool saved = false;
        whileMapUp(form2, form3, [&] {
            window = rgb(form3.grab().toImage());
            MapImageCommands& commands = commandsOf(form3);
            saved = commands.saveTo(png) && commands.saveTo(jpeg);
            QTest::keyClick(&form3, Qt::Key_C, Qt::ControlModifier);
            // On X11 the selection becomes the program's through the server,
            // which a loaded machine may take a while to answer.
            static_cast<void>(
                QTest::qWaitFor([] { return !QGuiApplication::clipboard()->image().isNull(); }));
            clipboard = rgb(QGuiApplication::clipboard()->image());
        });
        QVERIFY(boxes.boxes.isEmpty());
        QVERIFY(saved);
        QCOMPARE(window.size(), QSize(768, 472));
        QCOMPARE(window.pixelColor(318, 211), QColor(184, 1, 0));

        const QImage fromPng(png);
        QCOMPARE(fromPng.size(), window.size());
        QVERIFY(rgb(fromPng) == window);
        QVERIFY(clipboard == window);

        QImage fromJpeg(jpeg);
        QCOMPARE(fromJpeg.size(), window.size());
        QCOMPARE(QImageReader(jpeg).format(), QByteArray("jpeg"));
        // Lossy, but close: the marker's fill survives.
        const QColor fill = fromJpeg.pixelColor(318, 211);
        QVERIFY2(std::abs(fill.red() - 184) < 24 && fill.green() < 24 && fill.blue() < 24,
                 qPrintable(fill.name()));
        QVERIFY(largestDifference(rgb(fromJpeg), window) < 128);
    }

    void saveThroughTheDialogAddsTheChosenSuffix() {
#ifdef _WIN32
        // Seen under Wine: Qt's own dialog, driven from code, answers the name
        // it was opened with. The program shows the system's dialog there.
        QSKIP("Qt's own file dialog on Windows does not take a file chosen from code");
#endif
        QTemporaryDir directory;
        QVERIFY(directory.isValid());
        TForm3 form3;
        form3.prepareShowing();
        MapImageCommands& commands = commandsOf(form3);
        bool answered = false;
        QTimer::singleShot(0, &form3, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
            QCOMPARE(dialog->nameFilters().size(), 2);
            QVERIFY(dialog->selectedNameFilter().contains(QStringLiteral("PNG")));
            // The proposed name is in the folder the dialog shows.
            QCOMPARE(QFileInfo(dialog->selectedFiles().value(0)).absolutePath(),
                     dialog->directory().absolutePath());
            dialog->selectNameFilter(dialog->nameFilters()[1]);
            dialog->selectFile(directory.filePath(QStringLiteral("map")));
            answered = true;
            static_cast<QDialog*>(dialog)->accept();
        });
        commands.save();
        QVERIFY(answered);
        QVERIFY2(QImageReader(directory.filePath(QStringLiteral("map.jpg"))).format() == "jpeg",
                 qPrintable(QDir(directory.path()).entryList(QDir::Files).join(u' ')));
    }

    void failedSaveShowsTheErrorBox() {
        BoxRecorder boxes;
        TForm3 form3;
        form3.prepareShowing();
        const QString path = QStringLiteral("/nonexistent-directory/map.png");
        QVERIFY(!commandsOf(form3).saveTo(path));
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].kind, MessageBoxes::Kind::Error);
        QVERIFY(boxes.boxes[0].text.startsWith(
            QStringLiteral("Не удалось сохранить изображение в файл «%1»: ")
                .arg(QDir::toNativeSeparators(path))));
    }
};

MARKS_GUI_TEST_MAIN(MapImageTest)
#include "MapImageTest.moc"
