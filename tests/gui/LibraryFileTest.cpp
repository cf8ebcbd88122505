// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "GuiTestMain.h"
#include "platform/LibraryFile.h"

using marks::gui::LibraryFile;

Q_DECLARE_METATYPE(LibraryFile::Status)

// Copies of a small library (SampleLibrary.cpp), whole and cut short, and
// files that are no library, each loaded from a folder of its own.
class LibraryFileTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QFile sample(QStringLiteral(MARKS_SAMPLE_LIBRARY));
        QVERIFY(sample.open(QIODevice::ReadOnly));
        sample_ = sample.readAll();
        QVERIFY(sample_.startsWith("\177ELF"));
    }

    void load_data() {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<LibraryFile::Status>("status");
        using Status = LibraryFile::Status;
        QTest::newRow("whole") << sample_ << Status::Loaded;
        // Past its loaded parts lie the section headers, which the loader
        // never reads.
        QTest::newRow("without its last byte") << sample_.chopped(1) << Status::Loaded;
        // The loader would map the rest past the file's end.
        QTest::newRow("its first page") << sample_.left(4096) << Status::NotLoaded;
        QTest::newRow("its header alone") << sample_.left(64) << Status::NotLoaded;
        QTest::newRow("half its header") << sample_.left(32) << Status::NotLoaded;
        QTest::newRow("its magic number alone") << sample_.left(4) << Status::NotLoaded;
        QByteArray otherOrder = sample_;
        otherOrder[5] = otherOrder[5] == 1 ? 2 : 1;
        QTest::newRow("another byte order's") << otherOrder << Status::NotLoaded;
        QTest::newRow("text") << QByteArray("not a shared object\n") << Status::NotLoaded;
        QTest::newRow("empty") << QByteArray() << Status::NotLoaded;
    }

    void load() {
        QFETCH(QByteArray, contents);
        QFETCH(LibraryFile::Status, status);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("libsample.so"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(contents), contents.size());
        }
        LibraryFile library(path);
        QCOMPARE(library.load(), status);
        QCOMPARE(library.isLoaded(), status == LibraryFile::Status::Loaded);
        const auto answer = reinterpret_cast<int (*)()>(library.resolve("marks_sample_answer"));
        if (status == LibraryFile::Status::Loaded) {
            QVERIFY(answer != nullptr);
            QCOMPARE(answer(), 42);
            QVERIFY(library.resolve("marks_no_such_function") == nullptr);
            library.unload();
            QVERIFY(!library.isLoaded());
            QVERIFY(library.resolve("marks_sample_answer") == nullptr);
        } else {
            QVERIFY(answer == nullptr);
        }
    }

    // A library of the same name in a folder a loader might try first is
    // never taken for the missing one.
    void missing() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("haswell")));
        QVERIFY(QFile::copy(QStringLiteral(MARKS_SAMPLE_LIBRARY),
                            folder.filePath(QStringLiteral("haswell/libsample.so"))));
        QVERIFY(QFile::copy(QStringLiteral(MARKS_SAMPLE_LIBRARY),
                            folder.filePath(QStringLiteral("sample.so"))));
        LibraryFile library(folder.filePath(QStringLiteral("libsample.so")));
        QCOMPARE(library.load(), LibraryFile::Status::Missing);
        QVERIFY(!library.isLoaded());
        QVERIFY(library.resolve("marks_sample_answer") == nullptr);
    }

  private:
    QByteArray sample_;
};

MARKS_GUI_TEST_MAIN(LibraryFileTest)
#include "LibraryFileTest.moc"
