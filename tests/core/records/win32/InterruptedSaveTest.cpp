// SPDX-License-Identifier: GPL-3.0-or-later
// A save that fails at any step leaves Data.fmy as it was, and nothing
// beside it; the error is the system's own code.
#include <gtest/gtest.h>

#include <windows.h>

#include "FaultyFileOps.h"
#include "TestFiles.h"
#include "Win32Files.h"
#include "records/DatabaseFile.h"

namespace marks {
namespace {

using Call = test::FaultyFileOps::Call;

struct Fault {
    const char* name;
    Call call;
    int nth;
    unsigned long error;

    friend void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }
};

const Fault kFaults[] = {
    {"OpeningTheTarget", Call::OpenExisting, 1, ERROR_LOCK_VIOLATION},
    {"CreatingTheNewFile", Call::CreateNew, 1, ERROR_ACCESS_DENIED},
    {"Writing", Call::Write, 1, ERROR_DISK_FULL},
    {"WritingLater", Call::Write, 2, ERROR_HANDLE_DISK_FULL},
    {"Flushing", Call::Flush, 1, ERROR_WRITE_FAULT},
    {"ClosingTheNewFile", Call::CloseCreated, 1, ERROR_NETNAME_DELETED},
    {"Replacing", Call::Replace, 1, ERROR_UNABLE_TO_REMOVE_REPLACED},
    {"ReplacingHalfWay", Call::Replace, 1, ERROR_UNABLE_TO_MOVE_REPLACEMENT},
    {"FindingTheFinalPath", Call::FinalPath, 1, ERROR_NOT_ENOUGH_MEMORY},
};

class InterruptedSave : public testing::TestWithParam<Fault> {};

TEST_P(InterruptedSave, LeavesDataFmyAsItWasAndNoTemporaryFile) {
    const Fault& fault = GetParam();
    test::TempDirectory directory;
    const auto path = directory / "Data.fmy";
    const std::string old = test::fileOf("old");
    test::writeBytes(path, old);
    test::FaultyFileOps ops;
    // Small writes, so that there is a second one to fail.
    ops.limitTransfer(16 * 1024);
    ops.failOn(fault.call, fault.nth, fault.error);

    const int code = test::ioErrorOf([&] {
        DatabaseFile(ops).save(test::tableOf("new"), path, {.confirm = [] { return true; }});
    });

    EXPECT_EQ(code, static_cast<int>(fault.error));
    EXPECT_GE(ops.count(fault.call), fault.nth);
    EXPECT_TRUE(test::readBytes(path) == old);
    EXPECT_EQ(directory.entries(), std::set<std::string>{"Data.fmy"});

    // Nothing is left held: the next save goes through.
    SystemFileOps system;
    DatabaseFile(system).save(test::tableOf("new"), path, {.confirm = [] { return true; }});
    EXPECT_TRUE(test::readBytes(path) == test::fileOf("new"));
}

INSTANTIATE_TEST_SUITE_P(Steps, InterruptedSave, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<Fault>& info) {
                             return std::string(info.param.name);
                         });

// The first save, with no Data.fmy yet: a failed move leaves no file at all.
TEST(InterruptedSave, AFirstSaveThatFailsLeavesNoFile) {
    test::TempDirectory directory;
    const auto path = directory / "Data.fmy";
    test::FaultyFileOps ops;
    ops.failOn(Call::Move, 1, ERROR_ACCESS_DENIED);

    const int code = test::ioErrorOf([&] {
        DatabaseFile(ops).save(test::tableOf("new"), path, {.confirm = [] { return true; }});
    });

    EXPECT_EQ(code, ERROR_ACCESS_DENIED);
    EXPECT_TRUE(directory.entries().empty());
}

// A save that completes leaves Data.fmy and nothing else, whether or not
// one was there before; the old file's attributes stay with the new one.
TEST(InterruptedSave, ACompleteSaveLeavesOnlyDataFmyWithItsAttributes) {
    test::TempDirectory directory;
    const auto path = directory / "Data.fmy";
    SaveBase(test::tableOf("first"), path, {.confirm = [] { return true; }});
    EXPECT_TRUE(test::readBytes(path) == test::fileOf("first"));
    ASSERT_TRUE(::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN));

    SaveBase(test::tableOf("second"), path, {.confirm = [] { return true; }});

    EXPECT_TRUE(test::readBytes(path) == test::fileOf("second"));
    EXPECT_EQ(directory.entries(), std::set<std::string>{"Data.fmy"});
    // Windows documents that ReplaceFileW gives the new file the old one's
    // attributes; Wine 8 does not, so there it goes unchecked.
    if (!test::underWine()) {
        EXPECT_NE(test::attributesOf(path) & FILE_ATTRIBUTE_HIDDEN, 0u);
    }
}

// Temporary files that a killed save left are removed by the next save, and
// files of other names are not.
TEST(InterruptedSave, TheNextSaveRemovesWhatAKilledSaveLeft) {
    test::TempDirectory directory;
    const auto path = directory / "Data.fmy";
    test::writeBytes(path, test::fileOf("old"));
    test::writeBytes(directory / "Data.fmy.0badf00d.tmp", "left by a killed save");
    test::writeBytes(directory / "Data.fmy.1234abcd.TMP", "the same, in other letters");
    test::writeBytes(directory / "Data.fmy.bak", "someone's own");
    test::writeBytes(directory / "Data.fmy.0badf00g.tmp", "not one of ours");
    test::writeBytes(directory / "Other.fmy.0badf00d.tmp", "another file's");

    SaveBase(test::tableOf("new"), path, {.confirm = [] { return true; }});

    EXPECT_EQ(directory.entries(),
              (std::set<std::string>{"Data.fmy", "Data.fmy.bak", "Data.fmy.0badf00g.tmp",
                                     "Other.fmy.0badf00d.tmp"}));
}

}  // namespace
}  // namespace marks
