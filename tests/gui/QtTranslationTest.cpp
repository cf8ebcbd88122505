// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <functional>

#include "GuiTestMain.h"
#include "MessageBoxes.h"
#include "print/PrintCommands.h"
#include "widgets/SaveFileDialog.h"
#include "windows/MapImageCommands.h"
#include "windows/Unit3.h"

using marks::gui::MapImageCommands;
using marks::gui::MessageBoxes;
using marks::gui::PrintCommands;
using marks::gui::SaveFileDialog;
using marks::gui::TForm3;

namespace {

// What a dialog shows in words: its title, its labels and buttons with their
// tool tips, and its tool bars' commands.
QStringList shownTexts(const QWidget& dialog) {
    QStringList texts{dialog.windowTitle()};
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->isVisible()) {
            texts << label->text();
        }
    }
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        if (button->isVisible()) {
            texts << button->text() << button->toolTip();
        }
    }
    for (const QToolBar* bar : dialog.findChildren<QToolBar*>()) {
        for (const QAction* action : bar->actions()) {
            if (action->isVisible() && !action->isSeparator()) {
                texts << action->text() << action->toolTip();
            }
        }
    }
    texts.removeAll(QString());
    return texts;
}

// The texts that are English: Latin letters and no Cyrillic ones, once the
// names the program itself gave (a file's, a kind's) are taken out.
QStringList english(const QWidget& dialog, const QStringList& programsOwn = {}) {
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    QStringList found;
    for (QString text : shownTexts(dialog)) {
        for (const QString& own : programsOwn) {
            text.remove(own);
        }
        if (text.contains(latin) && !text.contains(cyrillic)) {
            found << text;
        }
    }
    return found;
}

// Grabs a dialog into MARKS_SHOTS, when it is set, to look at.
void keepShot(QWidget& dialog, const QString& name) {
    const QString folder = qEnvironmentVariable("MARKS_SHOTS");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        dialog.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }
}

// Runs `inside` on the modal dialog `show` brings up, then closes it.
template <typename Dialog>
bool whileUp(const std::function<void()>& show, const std::function<void(Dialog&)>& inside) {
    bool seen = false;
    QTimer::singleShot(0, qApp, [&] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            // Something else came up: closed rather than waited on.
            if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                other->reject();
            }
            return;
        }
        seen = true;
        if (QTest::qWaitForWindowExposed(dialog)) {
            inside(*dialog);
        }
        if (QApplication::activeModalWidget() == dialog) {
            dialog->reject();
        }
    });
    show();
    return seen;
}

QStringList buttonTexts(const QMessageBox& box) {
    QStringList texts;
    for (const QAbstractButton* button : box.buttons()) {
        texts << button->text();
    }
    return texts;
}

}  // namespace

class QtTranslationTest : public QObject {
    Q_OBJECT

  private slots:
    void init() { SaveFileDialog::setDocumentFolder(folder_.path()); }

    // The PDF's dialog in Russian, and so its question before replacing
    // «Карта.pdf», which No answers and leaves the file.
    void pdfDialogAndItsQuestionSpeakRussian() {
#ifdef _WIN32
        QSKIP("Windows' own file dialog, and its question, speak Windows' language");
#endif
        const QString existing = QDir(folder_.path()).filePath(QStringLiteral("Карта.pdf"));
        {
            QFile file(existing);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("kept");
        }
        TForm3 form3;
        form3.prepareShowing();
        QStringList dialogTexts;
        QStringList dialogEnglish;
        QString question;
        QStringList questionEnglish;
        QStringList answers;
        const bool seen = whileUp<QFileDialog>(
            [&] { form3.findChild<PrintCommands*>()->savePdf(); },
            [&](QFileDialog& dialog) {
                keepShot(dialog, QStringLiteral("pdf-dialog"));
                dialogTexts = shownTexts(dialog);
                dialogEnglish = english(dialog);
                QTimer::singleShot(0, &dialog, [&] {
                    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                    if (box == nullptr) {
                        return;
                    }
                    keepShot(*box, QStringLiteral("replace-question"));
                    question = box->text();
                    questionEnglish = english(*box, {QStringLiteral("Карта.pdf")});
                    answers = buttonTexts(*box);
                    box->button(QMessageBox::No)->click();
                });
                // The name it proposes is the existing file's.
                static_cast<QDialog&>(dialog).accept();
            });
        QVERIFY(seen);
        QVERIFY2(dialogTexts.size() >= 4, qPrintable(dialogTexts.join(u'|')));
        QVERIFY2(dialogEnglish.isEmpty(), qPrintable(dialogEnglish.join(u'|')));
        QVERIFY2(question.contains(QStringLiteral("Карта.pdf")), qPrintable(question));
        QVERIFY2(questionEnglish.isEmpty(), qPrintable(questionEnglish.join(u'|')));
        QCOMPARE(answers.size(), 2);
        QFile file(existing);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("kept"));
    }

    void imageDialogSpeaksRussian() {
#ifdef _WIN32
        QSKIP("Windows' own file dialog, and its question, speak Windows' language");
#endif
        TForm3 form3;
        form3.prepareShowing();
        QStringList texts;
        QStringList found;
        const bool seen =
            whileUp<QFileDialog>([&] { form3.findChild<MapImageCommands*>()->save(); },
                                 [&](QFileDialog& dialog) {
                                     keepShot(dialog, QStringLiteral("image-dialog"));
                                     texts = shownTexts(dialog);
                                     found = english(dialog);
                                 });
        QVERIFY(seen);
        QVERIFY2(texts.size() >= 4, qPrintable(texts.join(u'|')));
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'|')));
    }

    // The preview's tool bar: pages, zoom, orientation, page set-up, print.
    void printPreviewSpeaksRussian() {
        TForm3 form3;
        form3.prepareShowing();
        QStringList texts;
        QStringList found;
        const bool seen =
            whileUp<QPrintPreviewDialog>([&] { form3.findChild<PrintCommands*>()->print(); },
                                         [&](QPrintPreviewDialog& preview) {
                                             keepShot(preview, QStringLiteral("print-preview"));
                                             texts = shownTexts(preview);
                                             found = english(preview);
                                         });
        QVERIFY(seen);
        QVERIFY2(texts.size() >= 10, qPrintable(texts.join(u'|')));
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'|')));
    }

    void printDialogSpeaksRussian() {
#ifdef _WIN32
        QSKIP("Windows' own print dialog speaks Windows' language");
#endif
        QPrinter printer(QPrinter::HighResolution);
        QPrintDialog dialog(&printer);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        keepShot(dialog, QStringLiteral("print-dialog"));
        const QStringList texts = shownTexts(dialog);
        const QStringList found = english(dialog);
        dialog.reject();
        QVERIFY2(texts.size() >= 5, qPrintable(texts.join(u'|')));
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'|')));
    }

    // The boxes that show the platform's English texts keep them.
    void theProgramsBoxesKeepTheirTexts() {
        QString title;
        QStringList buttons;
        bool yes = true;
        const bool seen = whileUp<QMessageBox>(
            [&] { yes = MessageBoxes::confirm(QStringLiteral("Подтверждаете сохранение базы?")); },
            [&](QMessageBox& box) {
                keepShot(box, QStringLiteral("confirm"));
                title = box.windowTitle();
                buttons = buttonTexts(box);
            });
        QVERIFY(seen);
        QVERIFY(!yes);
        QCOMPARE(title, QStringLiteral("Confirm"));
        QCOMPARE(buttons, QStringList({QStringLiteral("&Yes"), QStringLiteral("&No")}));

        QString text;
        const bool errorSeen =
            whileUp<QMessageBox>([&] { MessageBoxes::error(QStringLiteral("File not found.")); },
                                 [&](QMessageBox& box) {
                                     keepShot(box, QStringLiteral("error"));
                                     title = box.windowTitle();
                                     text = box.text();
                                     buttons = buttonTexts(box);
                                 });
        QVERIFY(errorSeen);
        QCOMPARE(title, QCoreApplication::applicationName());
        QCOMPARE(text, QStringLiteral("File not found."));
        QCOMPARE(buttons, QStringList({QStringLiteral("OK")}));
    }

  private:
    QTemporaryDir folder_;
};

MARKS_GUI_TEST_MAIN(QtTranslationTest)
#include "QtTranslationTest.moc"
