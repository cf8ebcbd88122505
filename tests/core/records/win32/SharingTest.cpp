// SPDX-License-Identifier: GPL-3.0-or-later
// Two copies of the program on one Data.fmy: the share modes alone decide,
// as the system gives them to any two handles, in one process or two.
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>

#include "TestFiles.h"
#include "Win32Files.h"
#include "platform/SystemFileOps.h"
#include "platform/TextFileReader.h"
#include "platform/TextFileWriter.h"
#include "records/DatabaseFile.h"

namespace marks {
namespace {

enum class Use { Load, Save };

struct SharingCase {
    const char* name;
    Use first;
    Use second;
    int code;  // what the second gets while the first holds the file

    friend void PrintTo(const SharingCase& sharing, std::ostream* out) { *out << sharing.name; }
};

const SharingCase kCases[] = {
    {"LoadWhileLoading", Use::Load, Use::Load, 0},
    {"SaveWhileLoading", Use::Load, Use::Save, ERROR_SHARING_VIOLATION},
    {"LoadWhileSaving", Use::Save, Use::Load, ERROR_SHARING_VIOLATION},
    {"SaveWhileSaving", Use::Save, Use::Save, ERROR_SHARING_VIOLATION},
};

class Sharing : public testing::TestWithParam<SharingCase> {};

TEST_P(Sharing, TheSecondHandleGetsTheSystemsSharingViolation) {
    const SharingCase& sharing = GetParam();
    test::TempDirectory directory;
    const auto path = directory / "Data.fmy";
    test::writeBytes(path, test::fileOf("old"));
    SystemFileOps ops;

    std::optional<TextFileReader> reader;
    std::optional<TextFileWriter> writer;
    if (sharing.first == Use::Load) {
        reader.emplace(ops, path);
    } else {
        writer.emplace(ops, path);
        writer->writeLine("first");
    }

    StudentTable table = test::tableOf("second");
    const int code = test::ioErrorOf([&] {
        if (sharing.second == Use::Load) {
            DatabaseFile(ops).load(table, path);
        } else {
            DatabaseFile(ops).save(
                table, [] { return true; }, path);
        }
    });
    EXPECT_EQ(code, sharing.code);
    if (sharing.code != 0) {
        EXPECT_EQ(table.GetCell(0, 1), "second") << "a refused load changes nothing";
    }

    // Once the first lets go (the save given up), the file is free again and
    // as it was.
    reader.reset();
    writer.reset();
    EXPECT_TRUE(test::readBytes(path) == test::fileOf("old"));
    EXPECT_EQ(directory.entries(), std::set<std::string>{"Data.fmy"});
    EXPECT_EQ(test::ioErrorOf([&] { DatabaseFile(ops).load(table, path); }), 0);
    EXPECT_EQ(test::ioErrorOf([&] {
                  DatabaseFile(ops).save(
                      table, [] { return true; }, path);
              }),
              0);
}

INSTANTIATE_TEST_SUITE_P(Uses, Sharing, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SharingCase>& info) {
                             return std::string(info.param.name);
                         });

// Another program that has the file open for writing, without sharing it,
// keeps both a load and a save out, and the message is the platform's own.
TEST(Sharing, AFileAnotherProgramWritesIsRefusedWithCode32) {
    test::TempDirectory directory;
    const auto path = directory / "Data.fmy";
    test::writeBytes(path, test::fileOf("old"));
    const HANDLE other = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);

    StudentTable table;
    try {
        LoadBase(table, path);
        ADD_FAILURE() << "the load went through";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.code(), 32);
        EXPECT_STREQ(error.what(), "I/O error 32");
    }
    EXPECT_EQ(test::ioErrorOf([&] {
                  SaveBase(
                      table, [] { return true; }, path);
              }),
              32);
    ::CloseHandle(other);
    EXPECT_EQ(test::readBytes(path), test::fileOf("old"));
    EXPECT_EQ(test::TempDirectory::entriesOf(directory.path()), std::set<std::string>{"Data.fmy"});
}

}  // namespace
}  // namespace marks
