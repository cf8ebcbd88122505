// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "FaultyFileOps.h"
#include "LoadPaths.h"
#include "TableHelpers.h"
#include "TestFiles.h"
#include "records/DatabaseFile.h"

namespace marks {
namespace {

using namespace std::string_literals;

struct ReadingCase {
    const char* name;
    std::string bytes;
    // The texts of the first cells in file order; every later stored cell is empty.
    std::vector<std::string> texts;
};

std::string numberedLines(int count, const char* lineEnd) {
    std::string bytes;
    for (int i = 1; i <= count; ++i) {
        bytes += "L" + std::to_string(i) + lineEnd;
    }
    return bytes;
}

std::vector<std::string> numberedTexts(int count) {
    std::vector<std::string> texts;
    for (int i = 1; i <= count; ++i) {
        texts.push_back("L" + std::to_string(i));
    }
    return texts;
}

// Long enough to span several reads, and free of line-ending bytes.
std::string longText(std::size_t size) {
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        text += static_cast<char>('a' + i % 26);
    }
    return text;
}

const ReadingCase kCases[] = {
    {"EmptyFile", "", {}},
    {"NineLinesFillRowOneAndOneCell", numberedLines(9, "\r\n"), numberedTexts(9)},
    {"CrLfEndsLines", "ab\r\ncd\r\n", {"ab", "cd"}},
    {"LfAloneEndsLines", "ab\ncd\n", {"ab", "cd"}},
    {"MixedLineEnds", "ab\ncd\r\nef\n", {"ab", "cd", "ef"}},
    {"LastLineWithoutEnd", "ab\r\ncd", {"ab", "cd"}},
    {"EmptyLines", "\r\n\n\r\nx", {"", "", "", "x"}},
    {"LoneCrDropped", "ab\rcd\r\n", {"abcd"}},
    {"SeveralLoneCrDropped", "\ra\rb\r\r\nc", {"ab", "c"}},
    {"CrAtEndOfFileDropped", "ab\r", {"ab"}},
    {"CrAfterLfBelongsToNextLine", "a\n\rb\r\n", {"a", "b"}},
    {"CtrlZCutsLineShort",
     "ab\x1A"
     "cd\r\nef\r\n",
     {"ab", "ef"}},
    {"CtrlZJustBeforeLineEnd", "ab\x1A\r\nef", {"ab", "ef"}},
    {"CtrlZAtStartOfFile",
     "\x1A"
     "ab\r\ncd",
     {"", "cd"}},
    {"SecondCtrlZGivesEmptyText",
     "ab\x1A\x1A"
     "cd\r\nef",
     {"ab", "", "ef"}},
    {"CrBeforeCtrlZDropped",
     "ab\r\x1A"
     "cd\nef",
     {"ab", "ef"}},
    {"CtrlZAtEndOfFile", "ab\x1A", {"ab"}},
    {"NulKept", "a\0b\r\n\0\r\n"s, {"a\0b"s, "\0"s}},
    {"WindowsCyrillicKept",
     "\xCA\xE0\xEB\xF2\xE0\xED\r\n\xB8\xA8\r\n",
     {"\xCA\xE0\xEB\xF2\xE0\xED", "\xB8\xA8"}},
    {"SpacesAndTabsKept", "  a b  \r\n\t\r\n", {"  a b  ", "\t"}},
    {"LineOf1000Bytes", longText(1000) + "\r\ny", {longText(1000), "y"}},
    {"LineLongerThanAnyBuffer", longText(200000) + "\r\ny", {longText(200000), "y"}},
    {"LinesAfterThe8008thIgnored", numberedLines(8010, "\r\n"), numberedTexts(8008)},
};

// Each case is read whole, and in reads of a few bytes, so that every byte
// pair (CR LF above all) also falls across a refill; on its own and as the
// window loads, with the record of the file beside it.
class ReadingRules
    : public testing::TestWithParam<std::tuple<ReadingCase, std::size_t, test::LoadPath>> {};

TEST_P(ReadingRules, LoadSetsEveryStoredCellAndNothingElse) {
    const auto& [readingCase, transfer, loadPath] = GetParam();
    test::TempDirectory directory;
    const auto path = directory / "Data.fmy";
    test::writeBytes(path, readingCase.bytes);
    StudentTable table;
    test::fillAll(table, "old");
    test::FaultyFileOps ops;
    ops.limitTransfer(transfer);
    KnownContents seen;

    DatabaseFile(ops).load(table, path, loadPath == test::LoadPath::WithRecord ? &seen : nullptr);

    std::vector<std::string> expected = readingCase.texts;
    expected.resize(DatabaseFile::kLines);
    EXPECT_EQ(test::firstDifference(test::storedCells(table), expected), "");
    for (int column = 0; column < StudentTable::kColumns; ++column) {
        EXPECT_EQ(table.GetCell(column, 0), "old") << "heading " << column;
    }
    for (int row = 1; row < StudentTable::kRows; ++row) {
        ASSERT_EQ(table.GetCell(8, row), "") << "average of row " << row;
    }
    if (loadPath == test::LoadPath::WithRecord) {
        // The record is the whole file, lines past the table included: the
        // file as it is tells no change, one byte more does.
        EXPECT_EQ(test::changeOf(seen, path), KnownContents::Change::None);
        test::writeBytes(path, readingCase.bytes + "x");
        EXPECT_EQ(test::changeOf(seen, path), KnownContents::Change::Newer);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, ReadingRules,
    testing::Combine(testing::ValuesIn(kCases),
                     testing::Values(static_cast<std::size_t>(-1), 1, 2, 3),
                     testing::Values(test::LoadPath::Plain, test::LoadPath::WithRecord)),
    [](const testing::TestParamInfo<ReadingRules::ParamType>& info) {
        const std::size_t transfer = std::get<1>(info.param);
        return std::string(std::get<0>(info.param).name) +
               (transfer == static_cast<std::size_t>(-1) ? "" : "_By" + std::to_string(transfer)) +
               "_" + test::nameOf(std::get<2>(info.param));
    });

TEST(ReadingRulesWhole, LfFileLoadsLikeCrLfFile) {
    test::TempDirectory directory;
    std::string crlf;
    std::string lf;
    for (int i = 0; i < DatabaseFile::kLines; ++i) {
        const std::string text = i % 3 == 2 ? "" : "t" + std::to_string(i) + " \xE0";
        crlf += text + "\r\n";
        lf += text + "\n";
    }
    test::writeBytes(directory / "crlf", crlf);
    test::writeBytes(directory / "lf", lf);
    StudentTable fromCrLf;
    StudentTable fromLf;

    LoadBase(fromCrLf, directory / "crlf");
    LoadBase(fromLf, directory / "lf");

    EXPECT_EQ(test::firstDifference(test::storedCells(fromLf), test::storedCells(fromCrLf)), "");
    EXPECT_EQ(fromLf.GetCell(1, 1), "t1 \xE0");
    EXPECT_EQ(fromLf.GetCell(7, 1001), "t8007 \xE0");
}

}  // namespace
}  // namespace marks
