// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <set>
#include <string>

#include "FaultyFileOps.h"
#include "TableHelpers.h"
#include "TestFiles.h"
#include "files/EInOutError.h"
#include "platform/Cp1251Literal.h"
#include "records/DatabaseFile.h"
#include "records/ESaveRefused.h"

namespace marks {
namespace {

using namespace std::string_literals;
using Call = test::FaultyFileOps::Call;

const auto kYes = [] { return true; };

std::string repeatLine(const std::string& line, int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i) {
        bytes += line;
    }
    return bytes;
}

TEST(SaveBase, WritesEachStoredCellAsOneCrLfLineInRowOrder) {
    test::TempDirectory directory;
    StudentTable table;
    table.SetHeadings();
    const char* const row1[] = {
        "\xCA\xE0\xEB\xF2\xE0\xED", "Ivanov Ivan", "5", "4", "-", "", "3", "2"};
    for (int column = 0; column < 8; ++column) {
        table.SetCell(column, 1, row1[column]);
    }
    table.SetCell(8, 1, "3,5");  // the average is not stored
    table.SetCell(0, 2, " x ");
    table.SetCell(7, 1001, "last");

    SaveBase(table, directory / "Data.fmy", {.confirm = kYes});

    const std::string expected =
        "\xCA\xE0\xEB\xF2\xE0\xED\r\nIvanov Ivan\r\n5\r\n4\r\n-\r\n\r\n3\r\n2\r\n"
        " x \r\n" +
        repeatLine("\r\n", 8008 - 10) + "last\r\n";
    EXPECT_EQ(test::readBytes(directory / "Data.fmy"), expected);
}

TEST(SaveBase, EmptyTableGives8008EmptyCrLfLines) {
    test::TempDirectory directory;
    SaveBase(StudentTable(), directory / "Data.fmy", {.confirm = kYes});
    EXPECT_EQ(test::readBytes(directory / "Data.fmy"), repeatLine("\r\n", 8008));
    EXPECT_EQ(directory.entries(), std::set<std::string>{"Data.fmy"});
}

TEST(SaveBase, RoundTripKeepsEveryByteButLineBreakers) {
    test::TempDirectory directory;
    StudentTable source;
    std::string allBytes;
    for (int byte = 0; byte < 256; ++byte) {
        if (byte != '\r' && byte != '\n' && byte != 0x1A) {
            allBytes += static_cast<char>(byte);
        }
    }
    for (int row = 1; row <= 1001; ++row) {
        for (int column = 0; column <= 8; ++column) {
            const int n = row * 9 + column;
            source.SetCell(column, row,
                           n % 7 == 0    ? ""
                           : n % 11 == 0 ? allBytes
                           : n % 13 == 0 ? std::string(3000, '\xE9')
                                         : "  r" + std::to_string(row) + "c" +
                                               std::to_string(column) + " \0 "s);
        }
    }
    StudentTable loaded;
    test::fillAll(loaded, "old");

    SaveBase(source, directory / "Data.fmy", {.confirm = kYes});
    LoadBase(loaded, directory / "Data.fmy");

    EXPECT_EQ(test::firstDifference(test::storedCells(loaded), test::storedCells(source)), "");
    // The averages belonged to the marks the load replaced.
    EXPECT_EQ(loaded.GetCell(8, 5), "");
    EXPECT_EQ(loaded.GetCell(0, 0), "old");
    // A second save of what was loaded gives the same bytes.
    const std::string first = test::readBytes(directory / "Data.fmy");
    SaveBase(loaded, directory / "Data.fmy", {.confirm = kYes});
    EXPECT_EQ(test::readBytes(directory / "Data.fmy"), first);
}

TEST(SaveBase, ReplacesALongerOldFileWhole) {
    test::TempDirectory directory;
    test::writeBytes(directory / "Data.fmy", repeatLine("old old old\r\n", 20000));
    StudentTable table;
    table.SetCell(0, 1, "new");
    SaveBase(table, directory / "Data.fmy", {.confirm = kYes});
    EXPECT_EQ(test::readBytes(directory / "Data.fmy"), "new\r\n" + repeatLine("\r\n", 8007));
    EXPECT_EQ(directory.entries(), std::set<std::string>{"Data.fmy"});
}

TEST(SaveBase, ShortWritesStillWriteEveryByte) {
    test::TempDirectory directory;
    StudentTable table;
    table.SetCell(3, 17, std::string(100000, 'm'));
    table.SetCell(1, 1, "n");
    test::FaultyFileOps ops;
    ops.limitTransfer(4093);

    DatabaseFile(ops).save(table, directory / "Data.fmy", {.confirm = kYes});

    StudentTable loaded;
    LoadBase(loaded, directory / "Data.fmy");
    EXPECT_EQ(test::firstDifference(test::storedCells(loaded), test::storedCells(table)), "");
    EXPECT_GT(ops.count(Call::Write), 100000 / 4093);
}

TEST(SaveBase, KeepsTheModeOfTheOldFile) {
    test::TempDirectory directory;
    const auto path = directory / "Data.fmy";
    test::writeBytes(path, "old\r\n");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    SaveBase(StudentTable(), path, {.confirm = kYes});
    EXPECT_EQ(test::modeOf(path), 0640u);
}

TEST(SaveBase, NewFileGetsTheUsualModeForNewFiles) {
    test::TempDirectory directory;
    const mode_t mask = ::umask(022);
    SaveBase(StudentTable(), directory / "Data.fmy", {.confirm = kYes});
    ::umask(mask);
    EXPECT_EQ(test::modeOf(directory / "Data.fmy"), 0644u);
}

// No answer but yes lets the save touch any file.
TEST(SaveBase, ConfirmIsAskedFirstAndNoLeavesEverythingAlone) {
    test::TempDirectory directory;
    const auto path = directory / "Data.fmy";
    StudentTable table;
    table.SetCell(0, 1, "new");
    test::FaultyFileOps ops;
    int asked = 0;
    const auto no = [&] {
        ++asked;
        EXPECT_EQ(ops.total(), 0) << "a file was touched before the answer";
        return false;
    };

    DatabaseFile(ops).save(table, path, {.confirm = no});
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ops.total(), 0);
    EXPECT_TRUE(directory.entries().empty());

    test::writeBytes(path, "kept\r\n");
    DatabaseFile(ops).save(table, path, {.confirm = no});
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(ops.total(), 0);
    EXPECT_EQ(test::readBytes(path), "kept\r\n");
}

// A caller that has asked already, or never asks, names no confirmation.
TEST(SaveBase, WithoutAConfirmationSavesWithoutAsking) {
    test::TempDirectory directory;
    test::writeBytes(directory / "Data.fmy", "old\r\n");
    StudentTable table;
    table.SetCell(0, 1, "new");
    SaveBase(table, directory / "Data.fmy");
    EXPECT_EQ(test::readBytes(directory / "Data.fmy"), "new\r\n" + repeatLine("\r\n", 8007));
}

struct UnsavableCase {
    const char* name;
    int column;
    int row;
    std::string text;
    char byte;
};

const UnsavableCase kUnsavable[] = {
    {"CrInTheFirstCell", 0, 1, "a\rb", '\r'},
    {"LfInTheLastCell", 7, 1001, "\n", '\n'},
    {"CtrlZInAMark", 3, 500, "5\x1A", '\x1A'},
    {"CrLfInAName", 1, 42, "Ivanov\r\nIvan", '\r'},
};

class SaveRefusal : public testing::TestWithParam<UnsavableCase> {};

TEST_P(SaveRefusal, RefusesBeforeTouchingAnyFile) {
    const UnsavableCase& unsavable = GetParam();
    test::TempDirectory directory;
    const auto path = directory / "Data.fmy";
    test::writeBytes(path, "kept\r\n");
    StudentTable table;
    table.SetHeadings();
    table.SetCell(unsavable.column, unsavable.row, unsavable.text);
    table.SetCell(8, 1, "\r\n");  // the average is not stored, so it may hold anything
    test::FaultyFileOps ops;
    int asked = 0;

    try {
        DatabaseFile(ops).save(table, path, {.confirm = [&asked] {
                                   ++asked;
                                   return true;
                               }});
        FAIL() << "saved";
    } catch (const ESaveRefused& refusal) {
        EXPECT_EQ(refusal.row(), unsavable.row);
        EXPECT_EQ(refusal.column(), unsavable.column);
        const std::string heading = table.GetCell(unsavable.column, 0);
        EXPECT_NE(refusal.message().find(" " + std::to_string(unsavable.row) + ","),
                  std::string::npos);
        EXPECT_NE(refusal.message().find('"' + heading + '"'), std::string::npos);
    }
    EXPECT_EQ(asked, 0) << "the user is not asked to confirm a save that will be refused";
    EXPECT_EQ(ops.total(), 0);
    EXPECT_EQ(test::readBytes(path), "kept\r\n");
    EXPECT_EQ(directory.entries(), std::set<std::string>{"Data.fmy"});
}

INSTANTIATE_TEST_SUITE_P(Cells, SaveRefusal, testing::ValuesIn(kUnsavable),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SaveRefusalMessage, NamesTheFirstCellInFileOrderAndWhatItHolds) {
    StudentTable table;
    table.SetHeadings();
    table.SetCell(2, 7, "\n");
    table.SetCell(5, 3, "4\r");
    table.SetCell(6, 3, "\x1A");
    constexpr Cp1251Literal kExpected{
        u8"Нельзя сохранить базу: ячейка в строке 3, столбце \"Химия\", содержит символ "
        u8"возврата каретки"};
    try {
        SaveBase(table, "/nonexistent/never/Data.fmy", {.confirm = kYes});
        FAIL() << "saved";
    } catch (const ESaveRefused& refusal) {
        EXPECT_EQ(refusal.message(), kExpected.view());
    }
}

TEST(SaveRefusalMessage, NamesEachKindOfByteAndFallsBackToTheColumnNumber) {
    constexpr Cp1251Literal kLineFeed{
        u8"Нельзя сохранить базу: ячейка в строке 9, столбце 4, содержит символ перевода строки"};
    constexpr Cp1251Literal kCtrlZ{
        u8"Нельзя сохранить базу: ячейка в строке 1001, столбце 8, содержит символ Ctrl-Z"};
    EXPECT_EQ(ESaveRefused(9, 3, "", '\n').message(), kLineFeed.view());
    EXPECT_EQ(ESaveRefused(1001, 7, "", '\x1A').message(), kCtrlZ.view());
}

struct SaveFault {
    const char* name;
    Call call;
    int nth;
    int error;
    int code;
};

// Each call a save makes, failing in turn. The first write is the lock
// file's; the table's fail part-way: the table below is over 64 KiB, so its
// second write comes after some bytes are out.
const SaveFault kSaveFaults[] = {
    {"OldFileDenied", Call::Access, 1, EACCES, 5},
    {"OldFileOnReadOnlyFs", Call::Access, 1, EROFS, 5},
    {"OpenOldFileTooManyFiles", Call::OpenExisting, 1, EMFILE, 4},
    {"LockOfTheNewFileFails", Call::Flock, 1, ENOLCK, 33},
    {"CreateDeniedByDirectory", Call::CreateNew, 1, EACCES, 5},
    {"CreateOnFullDisk", Call::CreateNew, 1, ENOSPC, 112},
    {"CreateTooManyFiles", Call::CreateNew, 1, ENFILE, 4},
    {"FstatFails", Call::Fstat, 1, EIO, 1117},
    {"FchmodFails", Call::Fchmod, 1, EPERM, 5},
    {"LockFileDenied", Call::CreateNew, 2, EACCES, 5},
    {"LockFileOnFullDisk", Call::Write, 1, ENOSPC, 112},
    {"FirstWriteDiskFull", Call::Write, 2, ENOSPC, 112},
    {"SecondWriteDiskFull", Call::Write, 3, ENOSPC, 112},
    {"SecondWriteQuota", Call::Write, 3, EDQUOT, 112},
    {"SecondWriteIoError", Call::Write, 3, EIO, 1117},
    {"FsyncFails", Call::Fsync, 1, EIO, 1117},
    {"CloseFails", Call::CloseCreated, 2, EIO, 1117},
    {"RenameFails", Call::Rename, 1, EACCES, 5},
    {"RenameOnFullDisk", Call::Rename, 1, ENOSPC, 112},
    {"RenameAcrossDevices", Call::Rename, 1, EXDEV, 17},
    {"OldFileBusy", Call::OpenExisting, 1, ETXTBSY, 32},
    {"LstatFails", Call::Lstat, 1, EIO, 1117},
    {"FchownFails", Call::Fchown, 1, EIO, 1117},
    {"LockOfTheOldFileFails", Call::Flock, 2, ENOLCK, 33},
    {"FstatForTheFolderTimeFails", Call::Fstat, 2, EIO, 1117},
    {"FstatOfTheOldFileFails", Call::Fstat, 3, EIO, 1117},
    {"SecondWriteTooBig", Call::Write, 3, EFBIG, 112},
};

StudentTable bigTable() {
    StudentTable table;
    for (int row = 1; row <= 1001; ++row) {
        for (int column = 0; column <= 7; ++column) {
            table.SetCell(column, row, "new text " + std::to_string(row));
        }
    }
    return table;
}

class SaveFailure : public testing::TestWithParam<SaveFault> {};

TEST_P(SaveFailure, OldFileStaysByteForByteAndNoTemporaryFileIsLeft) {
    const SaveFault& fault = GetParam();
    test::TempDirectory directory;
    const auto path = directory / "Data.fmy";
    const std::string old = "old\r\n"s + repeatLine("\r\n", 8007);
    test::writeBytes(path, old);
    const StudentTable table = bigTable();
    test::FaultyFileOps ops;
    ops.failOn(fault.call, fault.nth, fault.error);

    try {
        DatabaseFile(ops).save(table, path, {.confirm = kYes});
        FAIL() << "saved";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.code(), fault.code);
    }
    EXPECT_EQ(ops.count(fault.call), fault.nth);
    if (fault.call == Call::Write && fault.nth > 1) {
        EXPECT_GE(ops.count(Call::Write), 2) << "the failure was not part-way";
    }
    EXPECT_EQ(test::readBytes(path), old);
    EXPECT_EQ(directory.entries(), std::set<std::string>{"Data.fmy"});

    // Nothing stays held: the next save goes through.
    SaveBase(table, path, {.confirm = kYes});
    EXPECT_EQ(test::readBytes(path).substr(0, 12), "new text 1\r\n");
}

INSTANTIATE_TEST_SUITE_P(Calls, SaveFailure, testing::ValuesIn(kSaveFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// What a share's client refuses that takes nothing from the save: owners
// and modes it does not keep at all (gvfs's FUSE mount says ENOSYS), for
// which the server gives the new file its own; and a rename refused for a
// moment, which is tried again.
const SaveFault kShareRefusals[] = {
    {"OwnerNotImplemented", Call::Fchown, 1, ENOSYS, 0},
    // A colleague's copy has the old file open on the server for a moment.
    {"RenameRefusedWhileAnotherClientReads", Call::Rename, 1, EBUSY, 0},
    {"RenameRefusedAsTheFileExists", Call::Rename, 1, EEXIST, 0},
    {"OwnerNotSupported", Call::Fchown, 1, EOPNOTSUPP, 0},
    {"ModeNotImplemented", Call::Fchmod, 1, ENOSYS, 0},
};

class SaveOnAShare : public testing::TestWithParam<SaveFault> {};

TEST_P(SaveOnAShare, GoesThroughWhatAClientRefuses) {
    const SaveFault& fault = GetParam();
    test::TempDirectory directory;
    const auto path = directory / "Data.fmy";
    test::writeBytes(path, "old\r\n");
    StudentTable table;
    table.SetCell(0, 1, "new");
    test::FaultyFileOps ops;
    ops.failOn(fault.call, fault.nth, fault.error);
    DatabaseFile(ops).save(table, path, {.confirm = kYes});
    EXPECT_EQ(ops.count(fault.call), fault.nth + (fault.call == Call::Rename ? 1 : 0));
    EXPECT_EQ(test::readBytes(path).substr(0, 5), "new\r\n");
    EXPECT_EQ(directory.entries(), std::set<std::string>{"Data.fmy"});
}

INSTANTIATE_TEST_SUITE_P(Calls, SaveOnAShare, testing::ValuesIn(kShareRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SaveFailureWithoutOldFile, LeavesNoFileAtAll) {
    for (const Call call : {Call::Write, Call::Fsync, Call::CloseCreated, Call::Rename}) {
        test::TempDirectory directory;
        test::FaultyFileOps ops;
        ops.failOn(call, 1, ENOSPC);
        EXPECT_THROW(DatabaseFile(ops).save(bigTable(), directory / "Data.fmy", {.confirm = kYes}),
                     EInOutError);
        EXPECT_TRUE(directory.entries().empty()) << static_cast<int>(call);
    }
}

TEST(SaveBase, MissingDirectoryGivesCode3) {
    test::TempDirectory directory;
    test::writeBytes(directory / "file", "");
    for (const auto& path : {directory / "missing" / "Data.fmy", directory / "file" / "Data.fmy"}) {
        try {
            SaveBase(StudentTable(), path, {.confirm = kYes});
            FAIL() << "saved to " << path;
        } catch (const EInOutError& error) {
            EXPECT_EQ(error.code(), 3) << path;
            EXPECT_EQ(error.message(), "Invalid filename");
        }
    }
    EXPECT_EQ(directory.entries(), std::set<std::string>{"file"});
}

}  // namespace
}  // namespace marks
