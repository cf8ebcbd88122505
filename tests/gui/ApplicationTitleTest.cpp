// SPDX-License-Identifier: GPL-3.0-or-later
#include <QFileInfo>
#include <QGuiApplication>
#include <QTest>

#include "ApplicationTitle.h"
#include "GuiTestMain.h"

class ApplicationTitleTest : public QObject {
    Q_OBJECT

  private slots:
    void titleComesFromTheProgramFileName_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << "/opt/marks/marks"
                               << "marks";
        QTest::newRow("upper case with extension") << "/x/MARKS.EXE"
                                                   << "Marks";
        QTest::newRow("everything from the first full stop goes") << "/a.b/Prog.tar.gz"
                                                                  << "Prog";
        QTest::newRow("Cyrillic") << "/home/u/ОЦЕНКИ"
                                  << "Оценки";
        QTest::newRow("only an extension") << "/x/.hidden"
                                           << "";
    }

    void titleComesFromTheProgramFileName() {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(marks::gui::ApplicationTitle(path), title);
    }

    void theRunningProgramIsNamedByItsFile() {
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("application_title_tests"));
    }

    // Wayland desktops match the windows to the menu entry by this name
    // alone, so it must be the installed entry's file name.
    void theDesktopFindsTheProgramsMenuEntry() {
        const QFileInfo entry(QStringLiteral(MARKS_DESKTOP_ENTRY));
        QVERIFY2(entry.isFile(), qPrintable(entry.filePath()));
        QCOMPARE(QGuiApplication::desktopFileName() + QStringLiteral(".desktop"), entry.fileName());
    }
};

MARKS_GUI_TEST_MAIN(ApplicationTitleTest)
#include "ApplicationTitleTest.moc"
