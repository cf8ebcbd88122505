// SPDX-License-Identifier: GPL-3.0-or-later
// Two copies of the program on one Data.fmy: the share modes alone decide,
// as the system gives them to any two handles, in one process or two.
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>

#include "TestFiles.h"
#include "Win32Files.h"
#include "files/SystemFileOps.h"
#include "files/TextFileReader.h"
#include "files/TextFileWriter.h"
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
            DatabaseFile(ops).save(table, path, {.confirm = [] { return true; }});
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
    EXPECT_EQ(test::ioErrorOf(
                  [&] { DatabaseFile(ops).save(table, path, {.confirm = [] { return true; }}); }),
              0);
}

INSTANTIATE_TEST_SUITE_P(Uses, Sharing, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SharingCase>& info) {
                             return std::string(info.param.name);
                         });

// Another program's handle, with its own access and share mode: each side's
// share mode counts on its own, so a handle that shares everything still keeps
// a load out while it may write, and a save out while it is there at all.
struct OtherProgram {
    const char* name;
    DWORD access;
    DWORD share;
    int loadCode;
    int saveCode;

    friend void PrintTo(const OtherProgram& other, std::ostream* out) { *out << other.name; }
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

const OtherProgram kOthers[] = {
    {"WritesSharingNothing", GENERIC_READ | GENERIC_WRITE, 0, 32, 32},
    {"WritesSharingAll", GENERIC_WRITE, kShareAll, 32, 32},
    {"ReadsSharingAll", GENERIC_READ, kShareAll, 0, 32},
    {"ReadsSharingReading", GENERIC_READ, FILE_SHARE_READ, 0, 32},
};

class OtherPrograms : public testing::TestWithParam<OtherProgram> {};

TEST_P(OtherPrograms, KeepLoadsAndSavesOutAsTheirShareModesSay) {
    const OtherProgram& other = GetParam();
    test::TempDirectory directory;
    const auto path = directory / "Data.fmy";
    test::writeBytes(path, test::fileOf("old"));
    const HANDLE handle = ::CreateFileW(path.c_str(), other.access, other.share, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);

    StudentTable table = test::tableOf("new");
    try {
        LoadBase(table, path);
        EXPECT_EQ(other.loadCode, 0) << "the load went through";
        EXPECT_EQ(table.GetCell(0, 1), "old");
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.code(), other.loadCode);
        EXPECT_STREQ(error.what(), "I/O error 32");
    }
    EXPECT_EQ(test::ioErrorOf(
                  [&] { SaveBase(test::tableOf("new"), path, {.confirm = [] { return true; }}); }),
              other.saveCode);
    ::CloseHandle(handle);

    EXPECT_TRUE(test::readBytes(path) == test::fileOf("old"));
    EXPECT_EQ(directory.entries(), std::set<std::string>{"Data.fmy"});
}

INSTANTIATE_TEST_SUITE_P(Handles, OtherPrograms, testing::ValuesIn(kOthers),
                         [](const testing::TestParamInfo<OtherProgram>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace marks
