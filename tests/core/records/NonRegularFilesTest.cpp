// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <new>
#include <set>
#include <string>

#include "ChildProcess.h"
#include "FaultyFileOps.h"
#include "TableHelpers.h"
#include "TestFiles.h"
#include "files/EInOutError.h"
#include "files/TextFileReader.h"
#include "records/DatabaseFile.h"

namespace marks {
namespace {

// Checks that loads and saves turn away a path that holds no regular file, and that a load which
// runs out of memory leaves the table part new, part old. The special-file cases run each load or
// save in a child process, since opening or reading such a path could block or never end. The
// child's end comes back as one number, which the parent compares with 5. The memory cases run in
// the test process itself, one through file operations that throw after a set number of bytes, the
// other through a reader with a budget.
const auto kYes = [] { return true; };

constexpr int kOtherFailure = ChildEnd::kOtherFailure;
constexpr unsigned kSecondsAllowed = 10;

// The EInOutError code `operation` ended with in a child process that the
// alarm ends if it blocks (0 when it went through, ChildEnd::kHung when it
// never came back).
int codeInChild(const std::function<void()>& operation) {
    // The child needs no preparation, so the first step just reports success.
    return runInChild([] { return true; }, operation, kSecondsAllowed).code;
}

enum class Kind { Fifo, LinkToDevZero, Directory, Socket };

struct SpecialCase {
    const char* name;
    Kind kind;
};

const SpecialCase kSpecialCases[] = {
    {"Fifo", Kind::Fifo},
    {"LinkToDevZero", Kind::LinkToDevZero},
    {"Directory", Kind::Directory},
    {"Socket", Kind::Socket},
};

// Returns void because the ASSERT macros leave the function with a plain return. The caller
// carries on after such a failure.
void makeSpecial(Kind kind, const std::filesystem::path& path) {
    switch (kind) {
        case Kind::Fifo:
            ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
            break;
        case Kind::LinkToDevZero:
            // Reads through this link never reach an end of file, so a load that did not refuse it
            // would go on until memory or the alarm stopped it.
            std::filesystem::create_symlink("/dev/zero", path);
            break;
        case Kind::Directory:
            std::filesystem::create_directory(path);
            break;
        case Kind::Socket: {
            // It is bind that creates the entry in the folder, and the entry stays after the
            // descriptor is closed.
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            ASSERT_GE(fd, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            // Strictly less, so that the terminating null copied below fits too.
            ASSERT_LT(path.native().size(), sizeof address.sun_path);
            std::strcpy(address.sun_path, path.c_str());
            ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            ::close(fd);
            break;
        }
    }
}

// Uses lstat so that a link is described itself, not the device it points to.
struct stat lstatOf(const std::filesystem::path& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0);
    return status;
}

class SpecialFile : public testing::TestWithParam<SpecialCase> {
  protected:
    void SetUp() override {
        path_ = directory_ / "Data.fmy";
        makeSpecial(GetParam().kind, path_);
        before_ = lstatOf(path_);
    }
    // A file put in place by a rename would show another inode, and a leftover temporary file
    // would show as a second entry.
    void expectUntouched() {
        const struct stat after = lstatOf(path_);
        EXPECT_EQ(after.st_ino, before_.st_ino);
        EXPECT_EQ(after.st_mode, before_.st_mode);
        EXPECT_EQ(directory_.entries(), std::set<std::string>{"Data.fmy"});
    }

    test::TempDirectory directory_;
    std::filesystem::path path_;
    struct stat before_ {};
};

TEST_P(SpecialFile, LoadIsRefusedAsAccessDeniedAtOnce) {
    EXPECT_EQ(codeInChild([&] {
                  StudentTable table;
                  table.SetCell(0, 1, "kept");
                  try {
                      LoadBase(table, path_);
                  } catch (const EInOutError&) {
                      // A failed expectation in the child would not reach the parent's results, so
                      // a changed table is reported through the exit code, which then differs from
                      // 5.
                      if (table.GetCell(0, 1) != "kept") {
                          ::_exit(kOtherFailure);
                      }
                      // Passed on so that the child ends with the error's own code.
                      throw;
                  }
              }),
              5);
    expectUntouched();
}

TEST_P(SpecialFile, SaveIsRefusedAsAccessDeniedAtOnce) {
    EXPECT_EQ(codeInChild([&] { SaveBase(StudentTable(), path_, {.confirm = kYes}); }), 5);
    expectUntouched();
}

INSTANTIATE_TEST_SUITE_P(Kinds, SpecialFile, testing::ValuesIn(kSpecialCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SpecialFile, FifoWithAWriterIsStillRefused) {
    test::TempDirectory directory;
    const auto path = directory / "Data.fmy";
    ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
    // A reader on the other end: an open for writing would then go through.
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(codeInChild([&] { SaveBase(StudentTable(), path, {.confirm = kYes}); }), 5);
    ::close(reader);
}

// Reads like the real file, but a read that would take the file past
// `limit` bytes fails as an allocation does.
class AllocationFailingOps : public test::FaultyFileOps {
  public:
    explicit AllocationFailingOps(off_t limit) : limit_(limit) {}
    ssize_t read(int fd, void* buffer, size_t n) override {
        const ssize_t count = FaultyFileOps::read(fd, buffer, n);
        // The bytes are counted after the real read, and neither an end of file nor an error
        // changes the total. With a limit of 2500 and reads of 1000, the total goes 1000, 2000,
        // 3000 and the third read throws. The total is never reset, so each load needs its own
        // object.
        if (count > 0 && (taken_ += count) > limit_) {
            throw std::bad_alloc();
        }
        return count;
    }

  private:
    off_t limit_;
    off_t taken_ = 0;
};

TEST(LoadMemory, AFailedAllocationLeavesTheTableAsAFailedRead) {
    test::TempDirectory directory;
    std::string bytes;
    // Each line has its own text, so a cell shows which line filled it.
    for (int line = 1; line <= DatabaseFile::kLines; ++line) {
        bytes += "L" + std::to_string(line) + "\r\n";
    }
    test::writeBytes(directory / "Data.fmy", bytes);
    StudentTable table;
    test::fillAll(table, "old");
    AllocationFailingOps ops(static_cast<off_t>(bytes.size() / 2));
    // Short reads let some lines arrive before the limit at half the file; a single read of
    // everything would throw with no cell set.
    ops.limitTransfer(1000);

    EXPECT_THROW(DatabaseFile(ops).load(table, directory / "Data.fmy"), std::bad_alloc);

    const std::vector<std::string> cells = test::storedCells(table);
    const auto firstOld = std::find(cells.begin(), cells.end(), "old");
    ASSERT_NE(firstOld, cells.end());
    const auto set = firstOld - cells.begin();
    EXPECT_GT(set, 0);
    for (std::ptrdiff_t i = 0; i < static_cast<std::ptrdiff_t>(cells.size()); ++i) {
        // The cells must be an unbroken run of new texts followed only by old ones: if the first
        // "old" is at index 3, cells 0 to 2 hold L1 to L3.
        ASSERT_EQ(cells[static_cast<std::size_t>(i)], i < set ? "L" + std::to_string(i + 1) : "old")
            << "cell " << i;
    }
    // Nothing stays held.
    EXPECT_NO_THROW(LoadBase(table, directory / "Data.fmy"));
}

TEST(LoadMemory, TextsBeyondTheBudgetFailAsAnAllocationBeforeTakingTheMemory) {
    test::TempDirectory directory;
    test::writeBytes(directory / "Data.fmy", "abc\r\n" + std::string(5000, 'x') + "\r\n");
    SystemFileOps ops;
    constexpr std::size_t kPerByte = TextFileReader::kMemoryPerTextByte;
    // The budget covers exactly the two texts, 3 + 5000 bytes; the line ends do not count towards
    // it.
    TextFileReader within(ops, directory / "Data.fmy", 5003 * kPerByte);
    EXPECT_EQ(within.readText(), "abc");
    within.skipLine();
    EXPECT_EQ(within.readText(), std::string(5000, 'x'));
    within.close();

    // One less than needed: "abc" still fits, and the second text goes over.
    TextFileReader beyond(ops, directory / "Data.fmy", 5003 * kPerByte - 1);
    EXPECT_EQ(beyond.readText(), "abc");
    beyond.skipLine();
    EXPECT_THROW(beyond.readText(), std::bad_alloc);
}

}  // namespace
}  // namespace marks
