// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <string>

#include "FaultyFileOps.h"
#include "TestFiles.h"
#include "files/EInOutError.h"
#include "records/DatabaseFile.h"

namespace marks {
namespace {

using Call = test::FaultyFileOps::Call;

const auto kYes = [] { return true; };

// Another open of the file, as a second copy of the program would have it.
class OtherOpen {
  public:
    explicit OtherOpen(const std::filesystem::path& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    OtherOpen(const OtherOpen&) = delete;
    OtherOpen& operator=(const OtherOpen&) = delete;
    ~OtherOpen() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    // True when the lock was granted at once.
    bool tryLock(int operation) { return ::flock(fd_, operation | LOCK_NB) == 0; }

  private:
    int fd_;
};

int codeOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const EInOutError& error) {
        return error.code();
    }
    return 0;
}

struct LockCase {
    const char* name;
    int heldLock;
    bool save;
    int code;  // 0: goes through
};

const LockCase kLockCases[] = {
    {"LoadBesideAReader", LOCK_SH, false, 0},
    {"LoadBesideAWriter", LOCK_EX, false, 32},
    {"SaveBesideAReader", LOCK_SH, true, 32},
    {"SaveBesideAWriter", LOCK_EX, true, 32},
};

class HeldLock : public testing::TestWithParam<LockCase> {};

TEST_P(HeldLock, OnlyReadersShare) {
    const LockCase& lockCase = GetParam();
    test::TempDirectory directory;
    const auto path = directory / "Data.fmy";
    test::writeBytes(path, "old\r\n");
    StudentTable table;
    table.SetCell(0, 1, "table");
    {
        OtherOpen other(path);
        ASSERT_TRUE(other.tryLock(lockCase.heldLock));
        const int code = codeOf([&] {
            if (lockCase.save) {
                SaveBase(table, path, {.confirm = kYes});
            } else {
                LoadBase(table, path);
            }
        });
        EXPECT_EQ(code, lockCase.code);
        if (code != 0) {
            EXPECT_EQ(table.GetCell(0, 1), "table");
            EXPECT_EQ(test::readBytes(path), "old\r\n");
            EXPECT_EQ(directory.entries(), std::set<std::string>{"Data.fmy"});
        }
    }
    // Failed or not, the program holds nothing afterwards.
    EXPECT_TRUE(OtherOpen(path).tryLock(LOCK_EX));
}

INSTANTIATE_TEST_SUITE_P(Locks, HeldLock, testing::ValuesIn(kLockCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FileLock, ALockHeldByAnotherProcessStopsASaveWithCode32) {
    test::TempDirectory directory;
    const auto path = directory / "Data.fmy";
    test::writeBytes(path, "old\r\n");
    int ready[2];
    int release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Holds a reader's lock until told to stop.
        const int fd = ::open(path.c_str(), O_RDONLY);
        const char locked = fd >= 0 && ::flock(fd, LOCK_SH) == 0 ? 'y' : 'n';
        char ignored;
        const bool ok = ::write(ready[1], &locked, 1) == 1 && ::read(release[0], &ignored, 1) >= 0;
        ::_exit(ok ? 0 : 1);
    }
    char locked = 0;
    ASSERT_EQ(::read(ready[0], &locked, 1), 1);
    ASSERT_EQ(locked, 'y');

    try {
        SaveBase(StudentTable(), path, {.confirm = kYes});
        ADD_FAILURE() << "saved while another process reads";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.code(), 32);
        EXPECT_EQ(error.message(), "I/O error 32");
    }
    EXPECT_EQ(test::readBytes(path), "old\r\n");
    StudentTable loaded;
    EXPECT_NO_THROW(LoadBase(loaded, path)) << "readers share the file";
    EXPECT_EQ(loaded.GetCell(0, 1), "old");

    ASSERT_EQ(::write(release[1], "x", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (const int fd : {ready[0], ready[1], release[0], release[1]}) {
        ::close(fd);
    }

    SaveBase(StudentTable(), path, {.confirm = kYes});
    EXPECT_EQ(test::readBytes(path).substr(0, 4), "\r\n\r\n");
}

TEST(FileLock, SaveHoldsTheOldFileExclusivelyUntilTheRename) {
    test::TempDirectory directory;
    const auto path = directory / "Data.fmy";
    test::writeBytes(path, "old\r\n");
    test::FaultyFileOps ops;
    int checks = 0;
    bool renamed = false;
    ops.beforeEach([&](Call call) {
        if (renamed) {
            return;  // the directory's sync comes after the lock is gone
        }
        renamed = call == Call::Rename;
        if (call == Call::Write || call == Call::Fsync || call == Call::Rename) {
            OtherOpen other(path);
            EXPECT_FALSE(other.tryLock(LOCK_SH))
                << "unlocked before call " << static_cast<int>(call);
            ++checks;
        }
    });
    DatabaseFile(ops).save(StudentTable(), path, {.confirm = kYes});
    EXPECT_GE(checks, 3);
    EXPECT_TRUE(OtherOpen(path).tryLock(LOCK_EX));
}

TEST(FileLock, LoadLetsOthersReadButNotWrite) {
    test::TempDirectory directory;
    const auto path = directory / "Data.fmy";
    test::writeBytes(path, "a\r\nb\r\n");
    test::FaultyFileOps ops;
    int checks = 0;
    ops.beforeEach([&](Call call) {
        if (call == Call::Read) {
            OtherOpen other(path);
            EXPECT_FALSE(other.tryLock(LOCK_EX));
            EXPECT_TRUE(other.tryLock(LOCK_SH));
            ++checks;
        }
    });
    StudentTable table;
    DatabaseFile(ops).load(table, path);
    EXPECT_GE(checks, 1);
    EXPECT_EQ(table.GetCell(1, 1), "b");
}

}  // namespace
}  // namespace marks
