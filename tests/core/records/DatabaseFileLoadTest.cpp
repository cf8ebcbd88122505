// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "FaultyFileOps.h"
#include "LoadPaths.h"
#include "TableHelpers.h"
#include "TestFiles.h"
#include "files/EInOutError.h"
#include "files/KnownContents.h"
#include "files/SystemFileOps.h"
#include "records/DatabaseFile.h"

namespace marks {
namespace {

using Call = test::FaultyFileOps::Call;
using Change = KnownContents::Change;

using test::changeOf;
using test::nameOf;
using Path = test::LoadPath;

class Load : public testing::TestWithParam<Path> {
  protected:
    void load(FileOps& ops, StudentTable& table, const std::filesystem::path& path) {
        DatabaseFile(ops).load(table, path, GetParam() == Path::WithRecord ? &seen_ : nullptr);
    }
    void load(StudentTable& table, const std::filesystem::path& path) {
        SystemFileOps ops;
        load(ops, table, path);
    }
    bool recording() const { return GetParam() == Path::WithRecord; }

    KnownContents seen_;
};

TEST_P(Load, MissingFileIsFileNotFoundAndTableUnchanged) {
    test::TempDirectory directory;
    StudentTable table;
    test::fillAll(table, "old");
    try {
        load(table, directory / "Data.fmy");
        FAIL() << "loaded";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.code(), 2);
        EXPECT_EQ(error.message(), "File not found");
    }
    EXPECT_EQ(test::firstDifference(test::storedCells(table),
                                    std::vector<std::string>(DatabaseFile::kLines, "old")),
              "");
    EXPECT_EQ(table.GetCell(8, 1), "old");
    EXPECT_TRUE(directory.entries().empty()) << "a missing file is not created";
    if (recording()) {
        // No file seen: one that comes later is another's.
        test::writeBytes(directory / "Data.fmy", "");
        EXPECT_EQ(changeOf(seen_, directory / "Data.fmy"), Change::Newer);
    }
}

TEST_P(Load, MissingDirectoryGivesCode3) {
    test::TempDirectory directory;
    test::writeBytes(directory / "file", "");
    for (const auto& path : {directory / "missing" / "Data.fmy", directory / "file" / "Data.fmy"}) {
        StudentTable table;
        table.SetCell(0, 1, "old");
        table.SetCell(8, 1, "old");
        try {
            load(table, path);
            FAIL() << "loaded " << path;
        } catch (const EInOutError& error) {
            EXPECT_EQ(error.code(), 3) << path;
        }
        EXPECT_EQ(table.GetCell(0, 1), "old");
        EXPECT_EQ(table.GetCell(8, 1), "old");
    }
}

// The averages belonged to the marks that the load replaces.
TEST_P(Load, LeavesHeadingsAloneAndEmptiesTheAverages) {
    test::TempDirectory directory;
    test::writeBytes(directory / "Data.fmy", "t\r\nn\r\n5\r\n");
    StudentTable table;
    table.SetHeadings();
    const StudentTable headings = table;
    for (int row = 1; row <= StudentTable::kLastStudentRow; ++row) {
        table.SetCell(8, row, row % 2 ? "4,33" : "typed");
    }
    table.SetCell(3, 1, "4");

    load(table, directory / "Data.fmy");

    for (int column = 0; column < StudentTable::kColumns; ++column) {
        EXPECT_EQ(table.GetCell(column, 0), headings.GetCell(column, 0));
    }
    for (int row = 1; row <= StudentTable::kLastStudentRow; ++row) {
        ASSERT_EQ(table.GetCell(8, row), "") << "row " << row;
    }
    EXPECT_EQ(table.GetCell(2, 1), "5");
    EXPECT_EQ(table.GetCell(3, 1), "");
    if (recording()) {
        EXPECT_EQ(changeOf(seen_, directory / "Data.fmy"), Change::None);
    }
}

TEST_P(Load, OpenFailuresKeepTheTable) {
    const struct {
        Call call;
        int error;
        int code;
    } faults[] = {
        {Call::OpenExisting, EMFILE, 4}, {Call::OpenExisting, EACCES, 5},
        {Call::OpenExisting, EIO, 1117}, {Call::Flock, EWOULDBLOCK, 32},
        {Call::Flock, ENOLCK, 33},       {Call::Fstat, ENOMEM, 8},
    };
    for (const auto& fault : faults) {
        test::TempDirectory directory;
        test::writeBytes(directory / "Data.fmy", "new\r\n");
        StudentTable table;
        table.SetCell(0, 1, "old");
        table.SetCell(8, 1, "old");
        test::FaultyFileOps ops;
        ops.failOn(fault.call, 1, fault.error);
        try {
            load(ops, table, directory / "Data.fmy");
            FAIL() << "loaded";
        } catch (const EInOutError& error) {
            EXPECT_EQ(error.code(), fault.code);
        }
        EXPECT_EQ(table.GetCell(0, 1), "old");
        EXPECT_EQ(table.GetCell(8, 1), "old");
        EXPECT_EQ(ops.count(Call::Read), 0);
        if (recording()) {
            // The table in the file was not read: a save over it must ask.
            EXPECT_EQ(changeOf(seen_, directory / "Data.fmy"), Change::Unread);
        }
    }
}

struct ReadFault {
    const char* name;
    off_t offset;  // the first byte that cannot be read
    int failingLine;
};

// The file holds "L1\r\n" .. "L8008\r\n"; line n starts at offset
// startOf(n). A read that fails inside a line, its line end included, fails
// that line.
off_t startOf(int line) {
    off_t offset = 0;
    for (int i = 1; i < line; ++i) {
        offset += static_cast<off_t>(std::to_string(i).size() + 3);
    }
    return offset;
}

const ReadFault kReadFaults[] = {
    {"AtTheFirstByte", 0, 1},
    {"AtTheStartOfLine10", startOf(10), 10},
    {"InsideLine10", startOf(10) + 1, 10},
    {"AtTheCrOfLine10", startOf(10) + 3, 10},
    {"AtTheLfOfLine10", startOf(10) + 4, 10},
    {"AtTheStartOfTheLastLine", startOf(8008), 8008},
    {"BeyondTheRead", startOf(8008) + 7, 8009},  // after line 8008's LF: nothing fails
};

class LoadFailure : public testing::TestWithParam<std::tuple<ReadFault, Path>> {};

TEST_P(LoadFailure, CellsBeforeTheFailingLineKeepTheirNewTexts) {
    const auto& [fault, loadPath] = GetParam();
    test::TempDirectory directory;
    std::string bytes;
    for (int line = 1; line <= DatabaseFile::kLines; ++line) {
        bytes += "L" + std::to_string(line) + "\r\n";
    }
    bytes += "more\r\n";
    test::writeBytes(directory / "Data.fmy", bytes);
    StudentTable table;
    test::fillAll(table, "old");
    test::FaultyFileOps ops;
    ops.failReadAt(fault.offset, EIO);
    ops.limitTransfer(1000);

    KnownContents seen;
    bool failed = false;
    try {
        DatabaseFile(ops).load(table, directory / "Data.fmy",
                               loadPath == Path::WithRecord ? &seen : nullptr);
    } catch (const EInOutError& error) {
        failed = true;
        EXPECT_EQ(error.code(), 1117);
        EXPECT_EQ(error.message(), "I/O error 1117");
    }
    EXPECT_EQ(failed, fault.failingLine <= DatabaseFile::kLines);

    std::vector<std::string> expected;
    for (int line = 1; line <= DatabaseFile::kLines; ++line) {
        expected.push_back(line < fault.failingLine ? "L" + std::to_string(line) : "old");
    }
    EXPECT_EQ(test::firstDifference(test::storedCells(table), expected), "");
    // Emptied once the first cell is set, and only then.
    const std::string average = fault.failingLine > 1 ? "" : "old";
    for (int row = 1; row <= StudentTable::kLastStudentRow; ++row) {
        ASSERT_EQ(table.GetCell(8, row), average) << "row " << row;
    }
    if (loadPath == Path::WithRecord) {
        // A failed load has read no table; past line 8008 the load is done
        // and the record, unfinished, tells nothing.
        EXPECT_EQ(changeOf(seen, directory / "Data.fmy"), failed ? Change::Unread : Change::None);
    }
}

INSTANTIATE_TEST_SUITE_P(Offsets, LoadFailure,
                         testing::Combine(testing::ValuesIn(kReadFaults),
                                          testing::Values(Path::Plain, Path::WithRecord)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    nameOf(std::get<1>(info.param));
                         });

TEST_P(Load, FailedCloseComesAfterEveryCellIsSet) {
    test::TempDirectory directory;
    test::writeBytes(directory / "Data.fmy", "a\r\nb\r\n");
    StudentTable table;
    test::fillAll(table, "old");
    test::FaultyFileOps ops;
    ops.failOn(Call::CloseOther, 1, EIO);
    EXPECT_THROW(load(ops, table, directory / "Data.fmy"), EInOutError);
    std::vector<std::string> expected(DatabaseFile::kLines);
    expected[0] = "a";
    expected[1] = "b";
    EXPECT_EQ(test::firstDifference(test::storedCells(table), expected), "");
    EXPECT_EQ(table.GetCell(8, 1001), "");
    if (recording()) {
        EXPECT_EQ(changeOf(seen_, directory / "Data.fmy"), Change::Unread);
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, Load, testing::Values(Path::Plain, Path::WithRecord),
                         [](const auto& info) { return nameOf(info.param); });

}  // namespace
}  // namespace marks
