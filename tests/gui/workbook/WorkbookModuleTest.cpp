// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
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

namespace {

const QString kModuleName = QStringLiteral("libmarks_workbook.so");

// The boxes, %1 the module's file.
const QString kMissing = QStringLiteral(
    "Не найден модуль записи таблиц «%1». Установите пакет или папку программы заново.");
const QString kNotLoaded = QStringLiteral(
    "Не удалось загрузить модуль записи таблиц «%1». Установите пакет или папку программы "
    "заново.");
const QString kOtherVersion = QStringLiteral(
    "Модуль записи таблиц «%1» собран для другой версии программы. Установите пакет или папку "
    "программы заново.");

// What lies in the module's place.
enum class Module {
    None,
    Built,
    Text,
    Empty,
    // Its first page, as a copy stopped short leaves it: the loader would
    // map the rest past the file's end.
    FirstPage,
    // Its ELF header alone.
    Header,
    OtherVersion,
    // A module older than the question of its version.
    NoVersion,
};

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("cannot read %s", qPrintable(path));
    }
    return file.readAll();
}

// What the foreign code said it did, if any ran.
QByteArray said(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

[[nodiscard]] bool put(const QString& path, const QByteArray& bytes) {
    QFile::remove(path);
    if (!QDir().mkpath(QFileInfo(path).path())) {
        return false;
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

[[nodiscard]] bool putModule(const QString& folder, Module module) {
    const QString path = QDir(folder).filePath(kModuleName);
    switch (module) {
        case Module::None:
            return !QFileInfo::exists(path) || QFile::remove(path);
        case Module::Built:
            return put(path, contentsOf(QStringLiteral(MARKS_BUILT_MODULE)));
        case Module::Text:
            return put(path, "not a shared object\n");
        case Module::Empty:
            return put(path, {});
        case Module::FirstPage:
            return put(path, contentsOf(QStringLiteral(MARKS_BUILT_MODULE)).left(4096));
        case Module::Header:
            return put(path, contentsOf(QStringLiteral(MARKS_BUILT_MODULE)).left(64));
        case Module::OtherVersion:
            return put(path, contentsOf(QStringLiteral(MARKS_OTHER_VERSION_MODULE)));
        case Module::NoVersion:
            return put(path, contentsOf(QStringLiteral(MARKS_NO_VERSION_MODULE)));
    }
    return false;
}

// A copy of the program's workbook command (WorkbookSaver) in a folder of
// its own, asked to save one path at a time.
class Saver {
  public:
    explicit Saver(const QString& folder)
        : program_(QDir(folder).filePath(QStringLiteral("marks"))) {}
    Saver(const Saver&) = delete;
    Saver& operator=(const Saver&) = delete;
    ~Saver() { static_cast<void>(finish()); }

    [[nodiscard]] bool start(const QString& foreignCode) {
        if (!QFile::copy(QStringLiteral(MARKS_WORKBOOK_SAVER), program_)) {
            return false;
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("MARKS_FOREIGN_CODE"), foreignCode);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(program_, {});
        return process_.waitForStarted(-1);
    }

    // "saved" or "failed", then the boxes' texts.
    QStringList save(const QString& path) {
        process_.write((path + u'\n').toUtf8());
        while (!process_.canReadLine() && process_.state() == QProcess::Running) {
            process_.waitForReadyRead(-1);
        }
        QString line = QString::fromUtf8(process_.readLine());
        if (!line.endsWith(u'\n')) {
            return {QStringLiteral("the program ended: %1").arg(process_.exitCode())};
        }
        line.chop(1);
        return line.split(u'\t');
    }

    // Its input closed, whether it ended well.
    [[nodiscard]] bool finish() {
        process_.closeWriteChannel();
        process_.waitForFinished(-1);
        return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
    }

  private:
    QString program_;
    QProcess process_;
};

// The workbook the right module writes: a zip archive.
bool isWorkbook(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(2) == "PK";
}

}  // namespace

Q_DECLARE_METATYPE(Module)

class WorkbookModuleTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY(scratch_.isValid());
        module_ = marks::gui::XlsxModule::path();
        QCOMPARE(QFileInfo(module_).fileName(), kModuleName);
        // This test's program has no module beside it (the build copies
        // the module beside every other window test).
        QVERIFY2(!QFileInfo::exists(module_), qPrintable(module_));
    }

    void cleanup() { QFile::remove(module_); }

    // In this program itself, which never loads the module: its file
    // missing, or a file of its name that does not load.
    void saveWithoutAWriterShowsTheErrorBox_data() {
        QTest::addColumn<QByteArray>("module");
        QTest::addColumn<QString>("failure");
        QTest::newRow("missing") << QByteArray() << kMissing;
        QTest::newRow("not a library") << QByteArray("not a shared object\n") << kNotLoaded;
    }

    void saveWithoutAWriterShowsTheErrorBox() {
        QFETCH(QByteArray, module);
        QFETCH(QString, failure);
        if (!module.isEmpty()) {
            QVERIFY(put(module_, module));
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
        QCOMPARE(boxes.boxes[0].text, failure.arg(QDir::toNativeSeparators(module_)));
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(QDir(scratch_.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // A copy of the program with the module's place filled or not, and
    // stray files beside it under names a loader might try: the workbook
    // is written by the built module or the box says what is wrong with
    // the module, and no code of another file runs.
    void besideTheProgram_data() {
        QTest::addColumn<Module>("module");
        QTest::addColumn<QStringList>("textFiles");
        QTest::addColumn<QStringList>("libraries");
        QTest::addColumn<QString>("failure");
        const QStringList none;
        // Qt's QLibrary tries these for ".../marks_workbook" or for the
        // module's full name, some before the file itself.
        const QStringList strayNames{
            QStringLiteral("marks_workbook"),
            QStringLiteral("libmarks_workbook"),
            QStringLiteral("marks_workbook.so"),
            QStringLiteral("haswell/libmarks_workbook.so"),
            QStringLiteral("haswell/marks_workbook.so"),
            QStringLiteral("libmarks_workbook.so.avx2"),
        };
        const QString saved;

        QTest::newRow("the module") << Module::Built << none << none << saved;
        QTest::newRow("the module, a text file marks_workbook.so")
            << Module::Built << QStringList{QStringLiteral("marks_workbook.so")} << none << saved;
        QTest::newRow("the module, a library marks_workbook")
            << Module::Built << none << QStringList{QStringLiteral("marks_workbook")} << saved;
        QTest::newRow("the module, a library libmarks_workbook")
            << Module::Built << none << QStringList{QStringLiteral("libmarks_workbook")} << saved;
        QTest::newRow("the module, a text file haswell/libmarks_workbook.so")
            << Module::Built << QStringList{QStringLiteral("haswell/libmarks_workbook.so")} << none
            << saved;
        QTest::newRow("the module, a library haswell/libmarks_workbook.so")
            << Module::Built << none << QStringList{QStringLiteral("haswell/libmarks_workbook.so")}
            << saved;
        QTest::newRow("the module, libraries of every stray name")
            << Module::Built << none << strayNames << saved;

        QTest::newRow("no module") << Module::None << none << none << kMissing;
        QTest::newRow("no module, a text file marks_workbook.so")
            << Module::None << QStringList{QStringLiteral("marks_workbook.so")} << none << kMissing;
        QTest::newRow("no module, libraries of every stray name")
            << Module::None << none << strayNames << kMissing;

        QTest::newRow("a text file") << Module::Text << none << none << kNotLoaded;
        QTest::newRow("an empty file") << Module::Empty << none << none << kNotLoaded;
        QTest::newRow("the module's first page") << Module::FirstPage << none << none << kNotLoaded;
        QTest::newRow("the module's header") << Module::Header << none << none << kNotLoaded;
        QTest::newRow("a text file, libraries of every stray name")
            << Module::Text << none << strayNames << kNotLoaded;

        QTest::newRow("another version") << Module::OtherVersion << none << none << kOtherVersion;
        QTest::newRow("no version") << Module::NoVersion << none << none << kOtherVersion;
        QTest::newRow("another version, libraries of every stray name")
            << Module::OtherVersion << none << strayNames << kOtherVersion;
    }

    void besideTheProgram() {
        QFETCH(Module, module);
        QFETCH(QStringList, textFiles);
        QFETCH(QStringList, libraries);
        QFETCH(QString, failure);
        QTemporaryDir program;
        QTemporaryDir documents;
        QVERIFY(program.isValid() && documents.isValid());
        const QDir folder(QFileInfo(program.path()).canonicalFilePath());
        QVERIFY(putModule(folder.path(), module));
        for (const QString& name : textFiles) {
            QVERIFY(put(folder.filePath(name), "half a copy\n"));
        }
        const QByteArray stray = contentsOf(QStringLiteral(MARKS_STRAY_LIBRARY));
        for (const QString& name : libraries) {
            QVERIFY(put(folder.filePath(name), stray));
        }
        const QString foreignCode = folder.filePath(QStringLiteral("foreign code"));
        const QString path = QDir(documents.path()).filePath(QStringLiteral("список.xlsx"));
        QStringList answer;
        {
            Saver saver(folder.path());
            QVERIFY(saver.start(foreignCode));
            answer = saver.save(path);
            QVERIFY(saver.finish());
        }
        const QStringList left = QDir(documents.path()).entryList(QDir::Files | QDir::Hidden);
        if (failure.isEmpty()) {
            QCOMPARE(answer, QStringList{QStringLiteral("saved")});
            QVERIFY(isWorkbook(path));
            QCOMPARE(left, QStringList{QFileInfo(path).fileName()});
        } else {
            const QString box = failure.arg(QDir::toNativeSeparators(folder.filePath(kModuleName)));
            QCOMPARE(answer, (QStringList{QStringLiteral("failed"), box}));
            QCOMPARE(left, QStringList());
        }
        QVERIFY2(!QFileInfo::exists(foreignCode), said(foreignCode).constData());
    }

    // A module put right while the program runs is taken at the next save;
    // once loaded, it stays.
    void moduleMendedWhileRunning() {
        QTemporaryDir program;
        QTemporaryDir documents;
        QVERIFY(program.isValid() && documents.isValid());
        const QDir folder(QFileInfo(program.path()).canonicalFilePath());
        const QString modulePath = QDir::toNativeSeparators(folder.filePath(kModuleName));
        const QString foreignCode = folder.filePath(QStringLiteral("foreign code"));
        Saver saver(folder.path());
        QVERIFY(saver.start(foreignCode));
        const struct {
            Module module;
            QString failure;
        } steps[] = {
            {Module::None, kMissing},
            {Module::Text, kNotLoaded},
            {Module::OtherVersion, kOtherVersion},
            {Module::Built, {}},
            {Module::None, {}},
        };
        int step = 0;
        for (const auto& [module, failure] : steps) {
            ++step;
            QVERIFY(putModule(folder.path(), module));
            const QString path =
                QDir(documents.path()).filePath(QStringLiteral("%1.xlsx").arg(step));
            const QStringList answer = saver.save(path);
            if (failure.isEmpty()) {
                QCOMPARE(answer, QStringList{QStringLiteral("saved")});
                QVERIFY(isWorkbook(path));
            } else {
                QCOMPARE(answer, (QStringList{QStringLiteral("failed"), failure.arg(modulePath)}));
                QVERIFY(!QFileInfo::exists(path));
            }
        }
        QVERIFY(saver.finish());
        QVERIFY2(!QFileInfo::exists(foreignCode), said(foreignCode).constData());
    }

  private:
    QTemporaryDir scratch_;
    QString module_;
};

MARKS_GUI_TEST_MAIN(WorkbookModuleTest)
#include "WorkbookModuleTest.moc"
