// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <stdexcept>

#include "GuiTestMain.h"
#include "platform/MappedFiles.h"

using marks::gui::MappedFiles;

namespace {

long pageSize() {
    return ::sysconf(_SC_PAGESIZE);
}

QByteArray pattern(qsizetype size) {
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 7 + i / 4096) % 251);
    }
    return bytes;
}

// The lines of /proc/self/maps that name the file.
QList<QByteArray> mapsOf(const QByteArray& path) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) {
        return {};
    }
    QList<QByteArray> lines;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        if (line.endsWith(" " + path)) {
            lines.append(line);
        }
    }
    return lines;
}

// A file in a folder of its own, and one mapping of it.
struct MappedFile {
    QTemporaryDir folder;
    QByteArray path;
    int fd = -1;
    void* address = MAP_FAILED;
    qsizetype length = 0;

    MappedFile(const QByteArray& contents, qsizetype mapped, int protection, int flags)
        : length(mapped) {
        const QString name = folder.filePath(QStringLiteral("file"));
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size()) {
            return;
        }
        file.close();
        path = QFile::encodeName(QFileInfo(name).canonicalFilePath());
        fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
        if (fd >= 0) {
            address = ::mmap(nullptr, static_cast<size_t>(mapped), protection, flags, fd, 0);
        }
    }
    ~MappedFile() {
        if (address != MAP_FAILED) {
            ::munmap(address, static_cast<size_t>(length));
        }
        if (fd >= 0) {
            ::close(fd);
        }
    }
    bool ok() const { return address != MAP_FAILED; }
    char* bytes() const { return static_cast<char*>(address); }
    int keep() const {
        return MappedFiles::keepInMemory([this](const char* name) { return path == name; });
    }
};

}  // namespace

class MappedFilesTest : public QObject {
    Q_OBJECT

  private slots:
    // A kept mapping still reads what it held once its file has changed:
    // cut to nothing, as a server gone away leaves it (a page read from the
    // file then would end the test with SIGBUS), or written over. A
    // writable one is moved while no other thread runs (a child of this
    // test), and made the process's own pages in place while others do.
    void keptMappingOutlivesItsFile_data() {
        QTest::addColumn<bool>("writable");
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<bool>("oneThread");
        QTest::addColumn<bool>("cut");
        const qsizetype page = pageSize();
        QTest::newRow("read-only, three pages and a bit, cut")
            << false << 3 * page + 100 << false << true;
        QTest::newRow("read-only, one byte, written over")
            << false << qsizetype{1} << false << false;
        QTest::newRow("writable, one thread, cut") << true << 2 * page + 5 << true << true;
        QTest::newRow("writable, other threads, written over")
            << true << 2 * page + 5 << false << false;
    }
    void keptMappingOutlivesItsFile() {
        QFETCH(bool, writable);
        QFETCH(qsizetype, size);
        QFETCH(bool, oneThread);
        QFETCH(bool, cut);
        QByteArray contents = pattern(size);
        MappedFile mapped(contents, size, writable ? PROT_READ | PROT_WRITE : PROT_READ,
                          MAP_PRIVATE);
        QVERIFY(mapped.ok());
        if (writable) {
            mapped.bytes()[size - 1] = 'x';
            contents[size - 1] = 'x';
        }
        // 0 when all is well; else which step failed.
        const auto keepAndChange = [&]() -> int {
            if (mapped.keep() != 1) {
                return 1;
            }
            if (cut ? ::ftruncate(mapped.fd, 0) != 0
                    : ::pwrite(mapped.fd, QByteArray(size, 'z').constData(),
                               static_cast<size_t>(size), 0) != size) {
                return 2;
            }
            return QByteArray(mapped.bytes(), size) == contents ? 0 : 3;
        };
        if (oneThread) {
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                ::_exit(keepAndChange());
            }
            int status = 0;
            QCOMPARE(::waitpid(child, &status, 0), child);
            QVERIFY2(WIFEXITED(status), "the child was killed");
            QCOMPARE(WEXITSTATUS(status), 0);
            return;
        }
        QCOMPARE(keepAndChange(), 0);
        if (!writable) {
            // The mapping is the process's own memory, no longer the file's.
            QCOMPARE(mapsOf(mapped.path), QList<QByteArray>{});
        }
    }

    // What must stay the file's: a shared mapping (its writes are the
    // file's), pages past the file's end (never read without a fault), and
    // a file not chosen.
    void otherMappingsLeftAlone_data() {
        QTest::addColumn<int>("flags");
        QTest::addColumn<qsizetype>("fileSize");
        QTest::addColumn<bool>("chosen");
        const qsizetype page = pageSize();
        QTest::newRow("shared") << int{MAP_SHARED} << 2 * page << true;
        QTest::newRow("past the file's end") << int{MAP_PRIVATE} << page - 1 << true;
        QTest::newRow("not chosen") << int{MAP_PRIVATE} << 2 * page << false;
    }
    void otherMappingsLeftAlone() {
        QFETCH(int, flags);
        QFETCH(qsizetype, fileSize);
        QFETCH(bool, chosen);
        const qsizetype mappedSize = 2 * pageSize();
        MappedFile mapped(pattern(fileSize), mappedSize, PROT_READ, flags);
        QVERIFY(mapped.ok());
        const int kept =
            chosen ? mapped.keep() : MappedFiles::keepInMemory([](const char*) { return false; });
        QCOMPARE(kept, 0);
        QCOMPARE(mapsOf(mapped.path).size(), 1);
        QCOMPARE(QByteArray(mapped.bytes(), 100), pattern(fileSize).left(100));
    }

    // The test program's own code and constants, this very function's
    // among them, made copies while they run: it goes on, and throws and
    // catches (the unwinder reads its tables from the copies).
    void ownCodeKeptWhileItRuns() {
        const std::unique_ptr<char, decltype(&::free)> self(::realpath("/proc/self/exe", nullptr),
                                                            &::free);
        QVERIFY(self);
        const QByteArray path(self.get());
        QVERIFY(!mapsOf(path).isEmpty());
        const int kept =
            MappedFiles::keepInMemory([&path](const char* name) { return path == name; });
        QVERIFY2(kept >= 2, QByteArray::number(kept).constData());
        for (const QByteArray& line : mapsOf(path)) {
            // Only writable ones keep the file's name: their pages are the
            // process's own already.
            QVERIFY2(line.split(' ').value(1).startsWith("rw"), line.constData());
        }
        bool caught = false;
        try {
            throw std::runtime_error("thrown from the copy");
        } catch (const std::runtime_error& error) {
            caught = QByteArray(error.what()) == "thrown from the copy";
        }
        QVERIFY(caught);
    }

    // Neither the local disk nor a system folder is taken for a share.
    void localFoldersAreNotRemote() {
        QTemporaryDir folder;
        QVERIFY(!MappedFiles::isRemote(QFile::encodeName(folder.path()).constData()));
        QVERIFY(!MappedFiles::isRemote("/proc/self"));
        QVERIFY(!MappedFiles::isRemote("/no/such/folder"));
    }
};

MARKS_GUI_TEST_MAIN(MappedFilesTest)
#include "MappedFilesTest.moc"
