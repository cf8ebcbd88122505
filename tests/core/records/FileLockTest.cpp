// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <set>
#include <string>

#include "FaultyFileOps.h"
#include "TestFiles.h"
#include "files/EInOutError.h"
#include "files/SaveLock.h"
#include "records/DatabaseFile.h"

namespace marks {
namespace {

using Call = test::FaultyFileOps::Call;

const auto kYes = [] { return true; };

// Saved, this table gives a file whose first line is the name, so the tests compare just the name
// and its line end: 5 bytes for "new\r\n", 6 for "mine\r\n".
StudentTable tableWith(const std::string& name) {
    StudentTable table;
    table.SetCell(0, 1, name);
    return table;
}

// Another open of the file, as a second copy of the program would have it.
class OtherOpen {
  public:
    // A flock lock belongs to the open, not to the process, so this separate open conflicts with
    // the locks of the code under test even though both run in one process.
    explicit OtherOpen(const std::filesystem::path& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    // A copy would share the descriptor, and the first of the two to go would close it and drop
    // the lock under the other.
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

// Only EInOutError becomes a number; any other exception passes through to the caller. 0 stands
// for an operation that threw nothing.
int codeOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const EInOutError& error) {
        return error.code();
    }
    return 0;
}

// The code as codeOf gives it, of an operation run by another process, as a
// second copy of the program would run it.
int codeInAnotherProcess(const std::function<void()>& operation) {
    // The child leaves by _exit, so it neither returns into the test nor flushes output buffers
    // copied from the parent. An exit status carries 8 bits, hence the mask; the 32 expected here
    // fits.
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(codeOf(operation) & 0xff);
    }
    int status = 0;
    // -1 marks a child that could not be started, waited for or ended normally. It can't be
    // mistaken for a code, since an exit status is from 0 to 255.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

struct LockCase {
    const char* name;
    int heldLock;
    bool save;
    int code;  // 0: goes through
};

// A writer that locks the file itself is a copy of an earlier make: a save
// keeps it out, and a load waits for it, as before. A reader holds the old
// file, which a save renames its new one over.
const LockCase kLockCases[] = {
    {"LoadBesideAReader", LOCK_SH, false, 0},
    {"LoadBesideAWriter", LOCK_EX, false, 32},
    {"SaveBesideAReader", LOCK_SH, true, 0},
    {"SaveBesideAWriter", LOCK_EX, true, 32},
};

class HeldLock : public testing::TestWithParam<LockCase> {};

TEST_P(HeldLock, OnlyReadersShare) {
    const LockCase& lockCase = GetParam();
    test::TempDirectory directory;
    const auto path = directory / "Data.fmy";
    test::writeBytes(path, "old\r\n");
    StudentTable table;
    // A text the file doesn't hold, so that a refused load which had already changed the cell
    // would show.
    table.SetCell(0, 1, "table");
    {
        // The block ends the other open, and its lock with it, before the last check asks for an
        // exclusive lock that it would otherwise block.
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
        // A refusal must leave no trace: the table and the file keep their contents, and no lock
        // file or half-written file stays in the directory.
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

// Another process of this machine, as a second copy of the program: it
// sends what it writes into a lock file, then holds on until told to end.
class OtherProcess {
  public:
    // Returns once the child has sent its whole text. The child then stays alive, blocked on the
    // second pipe, until end() closes the parent's side of it.
    OtherProcess() {
        if (::pipe(toParent_) != 0 || ::pipe(toChild_) != 0) {
            ADD_FAILURE() << "no pipe";
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(toParent_[0]);
            ::close(toChild_[1]);
            // Called after the fork, so that the text describes the child and not the test's own
            // process.
            const std::string text = SaveLock::holderText();
            char ignored;
            // The order is the protocol: send the text, close the pipe so that the parent sees its
            // end, then wait. The read returns 0 once the parent closes its side, which is why 0
            // counts as success. The child closed its own copy of that side above, or it would
            // wait for itself.
            const bool ok = ::write(toParent_[1], text.data(), text.size()) ==
                                static_cast<ssize_t>(text.size()) &&
                            ::close(toParent_[1]) == 0 && ::read(toChild_[0], &ignored, 1) >= 0;
            ::_exit(ok ? 0 : 1);
        }
        ::close(toParent_[1]);
        ::close(toChild_[0]);
        char buffer[512];
        ssize_t count;
        // The loop ends when no write end is left open, so it needs both the child's close and the
        // parent's own close above.
        while ((count = ::read(toParent_[0], buffer, sizeof buffer)) > 0) {
            holderText_.append(buffer, static_cast<std::size_t>(count));
        }
        ::close(toParent_[0]);
    }
    OtherProcess(const OtherProcess&) = delete;
    OtherProcess& operator=(const OtherProcess&) = delete;
    ~OtherProcess() { end(); }

    const std::string& holderText() const { return holderText_; }
    // Waiting for the child matters as much as ending it: until it is reaped, its process number
    // stays in use, and a lock that names it would not yet be one of an ended process. A second
    // call does nothing, so a test may call this before the destructor does.
    void end() {
        if (pid_ > 0) {
            ::close(toChild_[1]);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            pid_ = -1;
        }
    }

  private:
    int toParent_[2] = {-1, -1};
    int toChild_[2] = {-1, -1};
    pid_t pid_ = -1;
    std::string holderText_;
};

// Expects lines of a key, a space and a value. The search starts with a line break, so a field on
// the very first line is not found, and a text without the field comes back unchanged.
std::string withField(std::string text, const std::string& key, const std::string& value) {
    const std::size_t at = text.find("\n" + key + " ");
    if (at == std::string::npos) {
        return text;
    }
    // Skips the line break, the key and the space: for "start" found at 10 the value begins at 10
    // + 5 + 2 = 17. If no line break follows, the replacement runs to the end of the text.
    const std::size_t valueAt = at + key.size() + 2;
    return text.replace(valueAt, text.find('\n', valueAt) - valueAt, value);
}

void age(const std::filesystem::path& path, std::time_t seconds) {
    struct timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= seconds;
    // The first entry is the access time and the second the modification time; both go back by the
    // same amount.
    times[1] = times[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Whom the lock file names. All but Me and BeingWritten start from the text of a real second
// process, changed where the case needs it.
enum class Holder { Running, Ended, Me, NumberReused, AnotherMachine, BeingWritten };

struct StaleCase {
    const char* name;
    Holder holder;
    std::time_t age;  // seconds since the lock was made
    bool stale;
};

// A lock is taken away only when its save is surely over: its process gone,
// or too old for any save; another machine's processes cannot be asked.
const StaleCase kStaleCases[] = {
    {"ThisMachineRunning", Holder::Running, 0, false},
    {"ThisMachineEnded", Holder::Ended, 0, true},
    {"ThisProcessLeftIt", Holder::Me, 0, true},
    {"ThisMachineNumberReused", Holder::NumberReused, 0, true},
    {"ThisMachineRunningForMinutes", Holder::Running, 2 * SaveLock::kStaleAfter, true},
    {"AnotherMachineJustNow", Holder::AnotherMachine, 0, false},
    {"AnotherMachineWithinTheMinute", Holder::AnotherMachine, SaveLock::kStaleAfter - 5, false},
    {"AnotherMachineLongAgo", Holder::AnotherMachine, SaveLock::kStaleAfter + 1, true},
    {"BeingWrittenJustNow", Holder::BeingWritten, 0, false},
    {"EmptyLongAgo", Holder::BeingWritten, 10 * SaveLock::kStaleAfter, true},
};

class LockFile : public testing::TestWithParam<StaleCase> {};

TEST_P(LockFile, IsTakenAwayOnlyWhenItsSaveIsOver) {
    const StaleCase& lockCase = GetParam();
    test::TempDirectory directory;
    const auto path = directory / "Data.fmy";
    const auto lock = directory / "Data.fmy.lock";
    test::writeBytes(path, "old\r\n");
    // Lives to the end of the test, so in the Running cases the process named in the lock is still
    // there while the save decides.
    OtherProcess other;
    std::string text;
    switch (lockCase.holder) {
        case Holder::Running:
            text = other.holderText();
            break;
        case Holder::Ended:
            text = other.holderText();
            other.end();
            break;
        case Holder::Me:
            text = SaveLock::holderText();
            break;
        case Holder::NumberReused:
            // The process number is that of a live process, but the start no longer fits it, so
            // the number alone must not keep the lock in force.
            text = withField(other.holderText(), "start", "1");
            break;
        case Holder::AnotherMachine:
            // The number still belongs to a live process here, which must not count for a lock of
            // another boot: its age alone decides, kept at kStaleAfter - 5 and taken away at
            // kStaleAfter + 1.
            text = withField(other.holderText(), "boot", "0f0e0d0c-0000-4000-8000-000000000000");
            break;
        case Holder::BeingWritten:
            break;
    }
    // Guards the setup: had the other process failed to send its text, the case would go on with
    // an empty lock file and test BeingWritten under another name.
    ASSERT_NE(text.empty(), lockCase.holder != Holder::BeingWritten);
    test::writeBytes(lock, text);
    // Must come after the write, which sets the modification time to now.
    age(lock, lockCase.age);

    const int code = codeOf([&] { SaveBase(tableWith("new"), path, {.confirm = kYes}); });
    if (lockCase.stale) {
        EXPECT_EQ(code, 0);
        EXPECT_EQ(test::readBytes(path).substr(0, 5), "new\r\n");
        EXPECT_EQ(directory.entries(), std::set<std::string>{"Data.fmy"});
    } else {
        EXPECT_EQ(code, 32);
        EXPECT_EQ(test::readBytes(path), "old\r\n");
        EXPECT_EQ(test::readBytes(lock), text) << "another's lock was touched";
        EXPECT_EQ(directory.entries(), (std::set<std::string>{"Data.fmy", "Data.fmy.lock"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Holders, LockFile, testing::ValuesIn(kStaleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FileLock, ASaveStandsInItsLockFileFromItsFirstLineToTheRename) {
    test::TempDirectory directory;
    const auto path = directory / "Data.fmy";
    test::writeBytes(path, "old\r\n");
    test::FaultyFileOps ops;
    const auto lock = directory / "Data.fmy.lock";
    int checks = 0;
    bool renamed = false;
    ops.beforeEach([&](Call call) {
        // The flag is set in the hook before the rename itself runs, so the rename is still
        // checked and only the calls after it are passed over.
        if (renamed) {
            return;  // the lock file goes before the directory's sync
        }
        renamed = call == Call::Rename;
        // The first write is the lock file's own.
        if (call == Call::Fsync || call == Call::Rename ||
            (call == Call::Write && ops.count(Call::Write) > 0)) {
            // The hook runs before the counter rises, so at the first write the count is still 0
            // and this is skipped, as the lock file has no text yet. From the second write on it
            // must hold this process's text in full.
            EXPECT_EQ(test::readBytes(lock), SaveLock::holderText())
                << "no lock before call " << static_cast<int>(call);
            // Another copy is kept out.
            EXPECT_EQ(codeInAnotherProcess(
                          [&] { SaveBase(tableWith("other"), path, {.confirm = kYes}); }),
                      32);
            ++checks;
        }
        if ((call == Call::Write && ops.count(Call::Write) > 0) || call == Call::Fsync) {
            // So is a writer of an earlier make, which locks the file itself.
            EXPECT_FALSE(OtherOpen(path).tryLock(LOCK_EX));
        }
    });
    DatabaseFile(ops).save(tableWith("mine"), path, {.confirm = kYes});
    // Without this the test would pass if the hook never reached its expectations.
    EXPECT_GE(checks, 3);
    EXPECT_EQ(test::readBytes(path).substr(0, 6), "mine\r\n");
    EXPECT_EQ(directory.entries(), std::set<std::string>{"Data.fmy"});
    EXPECT_TRUE(OtherOpen(path).tryLock(LOCK_EX));
}

TEST(FileLock, AnotherProcessKilledInItsSaveHindersNoLaterSave) {
    test::TempDirectory directory;
    const auto path = directory / "Data.fmy";
    test::writeBytes(path, "old\r\n");
    // Tells the parent that the child has come to its rename, so the parent need not guess with a
    // delay.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Killed between its lock and its rename.
        test::FaultyFileOps ops;
        // Stops the child with its lock taken and the rename not yet done, so the path still names
        // the old file. It sends its byte first and then pauses, holding everything until it is
        // killed.
        ops.beforeEach([&](Call call) {
            if (call == Call::Rename) {
                const char done = 'y';
                if (::write(ready[1], &done, 1) == 1) {
                    ::pause();
                }
                ::_exit(1);
            }
        });
        DatabaseFile(ops).save(tableWith("killed"), path, {.confirm = kYes});
        ::_exit(1);
    }
    char done = 0;
    // Blocks until the child stands at its rename; a save tried earlier might come before the
    // child's lock and go through.
    ASSERT_EQ(::read(ready[0], &done, 1), 1);
    EXPECT_EQ(codeOf([&] { SaveBase(tableWith("new"), path, {.confirm = kYes}); }), 32)
        << "saved beside another's save";
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // SIGKILL can't be caught, so the child had no chance to clean up after itself. It has also
    // been reaped by now, so the next save finds a lock whose process is gone.
    EXPECT_EQ(test::readBytes(path), "old\r\n");

    SaveBase(tableWith("new"), path, {.confirm = kYes});
    EXPECT_EQ(test::readBytes(path).substr(0, 5), "new\r\n");
    // The later save also clears away what the killed one left behind, not just the lock that
    // stood in its way.
    EXPECT_EQ(directory.entries(), std::set<std::string>{"Data.fmy"});
}

TEST(FileLock, LoadLetsOthersReadButNotWrite) {
    test::TempDirectory directory;
    const auto path = directory / "Data.fmy";
    test::writeBytes(path, "a\r\nb\r\n");
    test::FaultyFileOps ops;
    int checks = 0;
    ops.beforeEach([&](Call call) {
        if (call == Call::Read) {
            // Opened anew for each read and closed when the hook returns, so the shared lock
            // gained below is gone before the load goes on.
            OtherOpen other(path);
            // The two answers together show the kind of lock: a refused exclusive lock means the
            // load holds one, and a granted shared lock means it holds no more than a shared one.
            EXPECT_FALSE(other.tryLock(LOCK_EX));
            EXPECT_TRUE(other.tryLock(LOCK_SH));
            ++checks;
        }
    });
    StudentTable table;
    DatabaseFile(ops).load(table, path);
    EXPECT_GE(checks, 1);
    // Rows count from 0, so the second line of the file is row 1; the load came through whole
    // despite the other opens.
    EXPECT_EQ(table.GetCell(1, 1), "b");
}

}  // namespace
}  // namespace marks
