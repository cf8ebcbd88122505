// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "FaultyFileOps.h"
#include "TableHelpers.h"
#include "TestFiles.h"
#include "files/EInOutError.h"
#include "records/DatabaseFile.h"

namespace marks {
namespace {

using Call = test::FaultyFileOps::Call;

TEST(LoadBase, MissingFileIsFileNotFoundAndTableUnchanged) {
    test::TempDirectory directory;
    StudentTable table;
    test::fillAll(table, "old");
    try {
        LoadBase(table, directory / "Data.fmy");
        FAIL() << "loaded";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.code(), 2);
        EXPECT_EQ(error.message(), "File not found");
    }
    EXPECT_EQ(test::firstDifference(test::storedCells(table),
                                    std::vector<std::string>(DatabaseFile::kLines, "old")),
              "");
    EXPECT_TRUE(directory.entries().empty()) << "a missing file is not created";
}

TEST(LoadBase, MissingDirectoryGivesCode3) {
    test::TempDirectory directory;
    test::writeBytes(directory / "file", "");
    for (const auto& path : {directory / "missing" / "Data.fmy", directory / "file" / "Data.fmy"}) {
        StudentTable table;
        table.SetCell(0, 1, "old");
        try {
            LoadBase(table, path);
            FAIL() << "loaded " << path;
        } catch (const EInOutError& error) {
            EXPECT_EQ(error.code(), 3) << path;
        }
        EXPECT_EQ(table.GetCell(0, 1), "old");
    }
}

TEST(LoadBase, LeavesHeadingsAndAveragesAlone) {
    test::TempDirectory directory;
    test::writeBytes(directory / "Data.fmy", "t\r\nn\r\n5\r\n");
    StudentTable table;
    table.SetHeadings();
    const StudentTable headings = table;
    table.SetCell(8, 1, "4,33");
    table.SetCell(8, 1001, "typed");
    table.SetCell(3, 1, "4");

    LoadBase(table, directory / "Data.fmy");

    for (int column = 0; column < StudentTable::kColumns; ++column) {
        EXPECT_EQ(table.GetCell(column, 0), headings.GetCell(column, 0));
    }
    EXPECT_EQ(table.GetCell(8, 1), "4,33");
    EXPECT_EQ(table.GetCell(8, 1001), "typed");
    EXPECT_EQ(table.GetCell(2, 1), "5");
    EXPECT_EQ(table.GetCell(3, 1), "");
}

TEST(LoadBase, OpenFailuresKeepTheTable) {
    const struct {
        Call call;
        int error;
        int code;
    } faults[] = {
        {Call::OpenExisting, EMFILE, 4},
        {Call::OpenExisting, EACCES, 5},
        {Call::OpenExisting, EIO, 1117},
        {Call::Flock, EWOULDBLOCK, 32},
    };
    for (const auto& fault : faults) {
        test::TempDirectory directory;
        test::writeBytes(directory / "Data.fmy", "new\r\n");
        StudentTable table;
        table.SetCell(0, 1, "old");
        test::FaultyFileOps ops;
        ops.failOn(fault.call, 1, fault.error);
        try {
            DatabaseFile(ops).load(table, directory / "Data.fmy");
            FAIL() << "loaded";
        } catch (const EInOutError& error) {
            EXPECT_EQ(error.code(), fault.code);
        }
        EXPECT_EQ(table.GetCell(0, 1), "old");
        EXPECT_EQ(ops.count(Call::Read), 0);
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

class LoadFailure : public testing::TestWithParam<ReadFault> {};

TEST_P(LoadFailure, CellsBeforeTheFailingLineKeepTheirNewTexts) {
    const ReadFault& fault = GetParam();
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

    bool failed = false;
    try {
        DatabaseFile(ops).load(table, directory / "Data.fmy");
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
    EXPECT_EQ(table.GetCell(8, 1), "old");
}

INSTANTIATE_TEST_SUITE_P(Offsets, LoadFailure, testing::ValuesIn(kReadFaults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LoadBase, FailedCloseComesAfterEveryCellIsSet) {
    test::TempDirectory directory;
    test::writeBytes(directory / "Data.fmy", "a\r\nb\r\n");
    StudentTable table;
    test::fillAll(table, "old");
    test::FaultyFileOps ops;
    ops.failOn(Call::CloseOther, 1, EIO);
    EXPECT_THROW(DatabaseFile(ops).load(table, directory / "Data.fmy"), EInOutError);
    std::vector<std::string> expected(DatabaseFile::kLines);
    expected[0] = "a";
    expected[1] = "b";
    EXPECT_EQ(test::firstDifference(test::storedCells(table), expected), "");
}

}  // namespace
}  // namespace marks
