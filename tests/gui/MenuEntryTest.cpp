// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include "GuiTestMain.h"
#include "MenuEntry.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

using marks::gui::MenuEntry;

namespace {

const QString kPackaged = QStringLiteral(MARKS_APPLICATION_ID);

}  // namespace

class MenuEntryTest : public QObject {
    Q_OBJECT

  private slots:
    // What add-to-menu.sh may have left beside the program, and the entry
    // the program then names.
    void theFolderNamesItsEntry_data() {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("id");
        QTest::newRow("no file: the package's") << false << QByteArray() << kPackaged;
        QTest::newRow("the folder's own")
            << true << QByteArray("org.schoolmarks.marks.folder_0123abcd\n")
            << "org.schoolmarks.marks.folder_0123abcd";
        QTest::newRow("without a line end") << true << QByteArray("a.b") << "a.b";
        QTest::newRow("empty") << true << QByteArray() << kPackaged;
        QTest::newRow("one element") << true << QByteArray("marks\n") << kPackaged;
        QTest::newRow("an element starting with a digit")
            << true << QByteArray("org.schoolmarks.2marks\n") << kPackaged;
        QTest::newRow("a space") << true << QByteArray("org.school marks.x\n") << kPackaged;
        QTest::newRow("a slash") << true << QByteArray("org/schoolmarks.x\n") << kPackaged;
        QTest::newRow("an empty element") << true << QByteArray("org..x\n") << kPackaged;
        QTest::newRow("two lines") << true << QByteArray("a.b\nc.d\n") << kPackaged;
        QTest::newRow("not ASCII") << true << QByteArray("org.\xD0\xBE\xD1\x86.x\n") << kPackaged;
        QTest::newRow("255 characters")
            << true << QByteArray("a." + QByteArray(253, 'b')) << "a." + QString(253, u'b');
        QTest::newRow("256 characters")
            << true << QByteArray("a." + QByteArray(254, 'b')) << kPackaged;
        QTest::newRow("a large file")
            << true << QByteArray("a.b\n" + QByteArray(100000, ' ')) << kPackaged;
    }

    void theFolderNamesItsEntry() {
        QFETCH(bool, present);
        QFETCH(QByteArray, contents);
        QFETCH(QString, id);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        if (present) {
            QFile file(QDir(folder.path()).filePath(MenuEntry::idFileName()));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(contents);
        }
        QCOMPARE(MenuEntry::idFor(folder.path()), id);
    }

#ifndef _WIN32
    // A FIFO by that name is never opened: the start would wait for a writer.
    void aFifoIsNoId() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QByteArray path = QDir(folder.path()).filePath(MenuEntry::idFileName()).toLocal8Bit();
        QCOMPARE(mkfifo(path.constData(), 0600), 0);
        QCOMPARE(MenuEntry::idFor(folder.path()), kPackaged);
    }
#endif

    // The folder's windows carry its entry's id where desktops look: the
    // desktop file name and the X11 instance name; the package's keep the
    // program file's name, which its entry's StartupWMClass names.
    void theWindowsCarryTheEntrysId() {
        const QByteArray before = qgetenv("RESOURCE_NAME");
        qunsetenv("RESOURCE_NAME");
        MenuEntry::apply(kPackaged);
        QCOMPARE(QGuiApplication::desktopFileName(), kPackaged);
        QVERIFY(!qEnvironmentVariableIsSet("RESOURCE_NAME"));

        const QString folders = QStringLiteral("org.schoolmarks.marks.folder_0123abcd");
        MenuEntry::apply(folders);
        QCOMPARE(QGuiApplication::desktopFileName(), folders);
        QCOMPARE(qEnvironmentVariable("RESOURCE_NAME"), folders);

        // One the user gave stays.
        qputenv("RESOURCE_NAME", "chosen");
        MenuEntry::apply(folders);
        QCOMPARE(qgetenv("RESOURCE_NAME"), QByteArray("chosen"));

        MenuEntry::apply(kPackaged);
        if (before.isNull()) {
            qunsetenv("RESOURCE_NAME");
        } else {
            qputenv("RESOURCE_NAME", before);
        }
    }
};

MARKS_GUI_TEST_MAIN(MenuEntryTest)
#include "MenuEntryTest.moc"
