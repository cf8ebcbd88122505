// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "BoxRecorder.h"
#include "GuiTestMain.h"
#include "GuiTestSupport.h"
#include "MessageBoxes.h"
#include "PreviewPrintButton.h"
#include "grid/StringGrid.h"
#include "print/PrintCommands.h"
#include "widgets/SaveFileDialog.h"
#include "windows/Unit1.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"

using marks::gui::BoxRecorder;
using marks::gui::MessageBoxes;
using marks::gui::PrintCommands;
using marks::gui::SaveFileDialog;
using marks::gui::TForm1;
using marks::gui::TForm2;
using marks::gui::TForm3;

namespace {

const QString kNoPrinter = QStringLiteral("Принтер не найден. Сохранить документ как PDF?");
const QString kSavePdf = QStringLiteral("Сохранить как PDF…");

// The files of a folder (of a kind) with their sizes and times, to see
// that nothing was written there.
QStringList filesIn(const QString& folder, const QStringList& kinds = {}) {
    QStringList files;
    for (const QFileInfo& file :
         QDir(folder).entryInfoList(kinds, QDir::Files | QDir::Hidden | QDir::System)) {
        files << QStringLiteral("%1 %2 %3")
                     .arg(file.fileName())
                     .arg(file.size())
                     .arg(file.lastModified().toMSecsSinceEpoch());
    }
    files.sort();
    return files;
}

}  // namespace

// A system without a printer (no CUPS queue on Linux; Wine has none): the
// print command's preview says so and offers the PDF, and never writes a
// file where the user did not choose.
class NoPrinterTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY2(!PrintCommands::hasPrinter(), "the test needs a system without a printer");
        // A file written to an empty name lands in the working folder.
        QVERIFY(working_.isValid());
        QVERIFY(QDir::setCurrent(working_.path()));
    }

    // What the preview's print button does, whatever the answers: the box
    // first; the PDF dialog only after «Сохранить как PDF…», proposing the
    // document's name in the PDF command's folder; a file only where
    // chosen; the preview closed only once the PDF is written.
    void printButtonOffersThePdf_data() {
        QTest::addColumn<bool>("toPdf");
        QTest::addColumn<bool>("chooseFile");
        QTest::newRow("«Отмена» in the box") << false << false;
        QTest::newRow("the PDF dialog cancelled") << true << false;
        QTest::newRow("a file chosen") << true << true;
    }

    void printButtonOffersThePdf() {
        QFETCH(bool, toPdf);
        QFETCH(bool, chooseFile);
#ifdef Q_OS_WIN
        if (toPdf && !chooseFile) {
            // Seen under Wine: Qt's own file dialog, rejected from code,
            // is accepted again once hidden. The program shows the system's.
            QSKIP("Qt's own file dialog on Windows cannot be cancelled from code");
        }
#endif
        BoxRecorder boxes;
        boxes.answer(MessageBoxes::Kind::Offer, toPdf);
        // The documents folder may be the home folder, where other programs
        // write: only its PDFs are watched. The PDF command proposes a
        // folder of the test's own, taken as proposed: Qt's own dialog under
        // Wine answers the name it was opened with, whatever is chosen in it
        // from code.
        const QString documents = SaveFileDialog::documentFolder();
        QTemporaryDir chosen;
        QVERIFY(chosen.isValid());
        SaveFileDialog::setDocumentFolder(chosen.path());
        const auto restore = qScopeGuard([&] { SaveFileDialog::setDocumentFolder(documents); });
        const auto written = [&] {
            return QList<QStringList>{filesIn(QCoreApplication::applicationDirPath()),
                                      filesIn(working_.path()),
                                      filesIn(documents, {QStringLiteral("*.pdf")})};
        };
        const QList<QStringList> before = written();

        TForm3 form3;
        TForm2 form2(form3);
        TForm1 form(form2);
        // Shown, the window loads the database beside the program: none here,
        // and a box says so.
        QVERIFY(marks::gui::test::showAndActivate(form));
        form.Sg->model()->setData(form.Sg->model()->index(1, 1), QStringLiteral("Иванов Пётр"));
        auto* commands = form.findChild<PrintCommands*>();
        QVERIFY(commands != nullptr);
        QTRY_VERIFY(commands->printAction()->isEnabled());
        boxes.boxes.clear();

        bool previewShown = false;
        bool buttonFound = false;
        bool previewOpenAfter = false;
        QString proposed;
        QTimer::singleShot(0, &form, [&] {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            if (preview == nullptr) {
                return;
            }
            previewShown = true;
            QAction* button = marks::gui::test::previewPrintButton(*preview);
            buttonFound = button != nullptr;
            if (button != nullptr) {
                QTimer::singleShot(0, preview, [&] {
                    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                    if (dialog == nullptr) {
                        // A print dialog, or nothing: left for the checks below.
                        if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                            other != nullptr && other != preview) {
                            other->reject();
                        }
                        return;
                    }
                    proposed = dialog->selectedFiles().value(0);
                    if (chooseFile) {
                        static_cast<QDialog*>(dialog)->accept();
                    } else {
                        static_cast<QDialog*>(dialog)->reject();
                    }
                });
                button->trigger();
            }
            previewOpenAfter = QApplication::activeModalWidget() == preview;
            if (previewOpenAfter) {
                preview->reject();
            }
        });
        commands->print();

        QVERIFY(previewShown);
        QVERIFY(buttonFound);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].text, kNoPrinter);
        QCOMPARE(boxes.boxes[0].kind, MessageBoxes::Kind::Offer);
        QCOMPARE(boxes.boxes[0].action, kSavePdf);
        QCOMPARE(proposed.isEmpty(), !toPdf);
        if (toPdf) {
            QCOMPARE(QFileInfo(proposed).fileName(), QStringLiteral("Оценки.pdf"));
            QCOMPARE(QFileInfo(proposed).absolutePath(), QDir(chosen.path()).absolutePath());
        }
        QCOMPARE(previewOpenAfter, !chooseFile);
        QCOMPARE(QDir(chosen.path()).entryList(QDir::Files),
                 chooseFile ? QStringList{QStringLiteral("Оценки.pdf")} : QStringList());
        if (chooseFile) {
            QFile pdf(chosen.filePath(QStringLiteral("Оценки.pdf")));
            QVERIFY(pdf.open(QIODevice::ReadOnly));
            QCOMPARE(pdf.read(5), QByteArray("%PDF-"));
        }
        QCOMPARE(written(), before);
    }

    // The box as it shows: the program's title, a warning, the PDF command's
    // own name on the default button and «Отмена» for Escape.
    void theBoxNamesWhatItOffers() {
        QString title;
        QString text;
        QStringList buttons;
        QString defaultButton;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        const auto answer = [&](bool save) {
            QTimer::singleShot(0, qApp, [&, save] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (box == nullptr) {
                    return;
                }
                title = box->windowTitle();
                text = box->text();
                icon = box->icon();
                buttons.clear();
                for (const QAbstractButton* button : box->buttons()) {
                    buttons << button->text();
                }
                defaultButton =
                    box->defaultButton() != nullptr ? box->defaultButton()->text() : QString();
                if (save) {
                    box->defaultButton()->click();
                } else {
                    QTest::keyClick(box, Qt::Key_Escape);
                }
            });
            return MessageBoxes::offer(kNoPrinter, kSavePdf);
        };
        QVERIFY(!answer(false));
        QCOMPARE(title, QCoreApplication::applicationName());
        QCOMPARE(text, kNoPrinter);
        QCOMPARE(icon, QMessageBox::Warning);
        QCOMPARE(buttons, (QStringList{kSavePdf, QStringLiteral("Отмена")}));
        QCOMPARE(defaultButton, kSavePdf);
        QVERIFY(answer(true));
    }

  private:
    QTemporaryDir working_;
};

MARKS_GUI_TEST_MAIN(NoPrinterTest)

#include "NoPrinterTest.moc"
