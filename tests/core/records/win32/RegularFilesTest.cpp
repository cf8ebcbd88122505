// SPDX-License-Identifier: GPL-3.0-or-later
// Only a regular file is loaded or replaced; the codes are the system's own.
#include <gtest/gtest.h>

#include <windows.h>

#include "TestFiles.h"
#include "Win32Files.h"
#include "files/ELinkedFile.h"
#include "records/DatabaseFile.h"

namespace marks {
namespace {

bool saveOk() {
    return true;
}

// A device name in any folder is the device: refused before it is opened,
// so that nothing waits on a port or reads a console.
class DeviceNames : public testing::TestWithParam<const char*> {};

TEST_P(DeviceNames, AreRefusedAsAccessDenied) {
    test::TempDirectory directory;
    const auto path = directory / GetParam();
    StudentTable table = test::tableOf("kept");
    EXPECT_EQ(test::ioErrorOf([&] { LoadBase(table, path); }), ERROR_ACCESS_DENIED);
    EXPECT_EQ(table.GetCell(3, 3), "kept");
    EXPECT_EQ(test::ioErrorOf([&] { SaveBase(table, path, {.confirm = saveOk}); }),
              ERROR_ACCESS_DENIED);
    EXPECT_TRUE(directory.entries().empty());
}

INSTANTIATE_TEST_SUITE_P(Names, DeviceNames,
                         testing::Values("NUL", "con", "CON.fmy", "aux", "PRN", "COM1", "lpt9.txt",
                                         "nul .fmy", "CONIN$"));

TEST(RegularFiles, AFolderIsRefusedAsAccessDenied) {
    test::TempDirectory directory;
    const auto path = directory / "Data.fmy";
    std::filesystem::create_directory(path);
    StudentTable table = test::tableOf("kept");
    EXPECT_EQ(test::ioErrorOf([&] { LoadBase(table, path); }), ERROR_ACCESS_DENIED);
    EXPECT_EQ(test::ioErrorOf([&] { SaveBase(table, path, {.confirm = saveOk}); }),
              ERROR_ACCESS_DENIED);
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(directory.entries(), std::set<std::string>{"Data.fmy"});
}

// A named pipe never ends and may wait for a writer: refused once open.
TEST(RegularFiles, APipeIsRefusedAsAccessDenied) {
    const std::wstring name =
        L"\\\\.\\pipe\\marks-test-" + std::to_wstring(::GetCurrentProcessId());
    // One instance of the pipe for the load to reach, one for the save.
    const HANDLE servers[] = {::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE,
                                                 2, 4096, 4096, 0, nullptr),
                              ::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE,
                                                 2, 4096, 4096, 0, nullptr)};
    ASSERT_NE(servers[0], INVALID_HANDLE_VALUE);
    ASSERT_NE(servers[1], INVALID_HANDLE_VALUE);
    StudentTable table = test::tableOf("kept");
    EXPECT_EQ(test::ioErrorOf([&] { LoadBase(table, name); }), ERROR_ACCESS_DENIED);
    EXPECT_EQ(table.GetCell(0, 1), "kept");
    EXPECT_EQ(test::ioErrorOf([&] { SaveBase(table, name, {.confirm = saveOk}); }),
              ERROR_ACCESS_DENIED);
    for (const HANDLE server : servers) {
        ::CloseHandle(server);
    }
}

TEST(RegularFiles, MissingFileAndFolderHaveTheirOwnCodes) {
    test::TempDirectory directory;
    StudentTable table;
    EXPECT_EQ(test::ioErrorOf([&] { LoadBase(table, directory / "Data.fmy"); }),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(test::ioErrorOf([&] { LoadBase(table, directory / "none" / "Data.fmy"); }),
              ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(test::ioErrorOf(
                  [&] { SaveBase(table, directory / "none" / "Data.fmy", {.confirm = saveOk}); }),
              ERROR_PATH_NOT_FOUND);
}

// The read-only attribute: loaded as any file, never replaced.
TEST(RegularFiles, AReadOnlyFileIsLoadedButNotReplaced) {
    test::TempDirectory directory;
    const auto path = directory / "Data.fmy";
    test::writeBytes(path, test::fileOf("old"));
    ASSERT_TRUE(::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));

    StudentTable table;
    LoadBase(table, path);
    EXPECT_EQ(table.GetCell(7, 1001), "old");
    EXPECT_EQ(test::ioErrorOf([&] { SaveBase(test::tableOf("new"), path, {.confirm = saveOk}); }),
              ERROR_ACCESS_DENIED);

    EXPECT_TRUE(test::readBytes(path) == test::fileOf("old"));
    EXPECT_EQ(directory.entries(), std::set<std::string>{"Data.fmy"});
    ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Replacing a file with another name would leave the other name on the old
// contents: refused, as on Linux.
TEST(RegularFiles, AFileWithAnotherHardLinkIsNotReplaced) {
    test::TempDirectory directory;
    const auto path = directory / "Data.fmy";
    test::writeBytes(path, test::fileOf("old"));
    ASSERT_TRUE(::CreateHardLinkW((directory / "Copy.fmy").c_str(), path.c_str(), nullptr));

    EXPECT_THROW(SaveBase(test::tableOf("new"), path, {.confirm = saveOk}), ELinkedFile);
    EXPECT_TRUE(test::readBytes(path) == test::fileOf("old"));
    EXPECT_EQ(directory.entries(), (std::set<std::string>{"Copy.fmy", "Data.fmy"}));

    StudentTable table;
    LoadBase(table, path);
    EXPECT_EQ(table.GetCell(0, 1), "old") << "loading is not refused";
}

// A symbolic link is followed: its file is replaced in its own folder, and
// the link stays a link.
TEST(RegularFiles, ASymbolicLinkIsFollowedAndKept) {
    test::TempDirectory directory;
    std::filesystem::create_directory(directory / "real");
    const auto real = directory / "real" / "Marks.fmy";
    const auto link = directory / "Data.fmy";
    test::writeBytes(real, test::fileOf("old"));
    if (!::CreateSymbolicLinkW(link.c_str(), real.c_str(),
                               SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)) {
        GTEST_SKIP() << "no symbolic links here (error " << ::GetLastError()
                     << "): Windows needs developer mode or the privilege for them";
    }
    // Wine 8 answers success and makes no link at all.
    if (test::attributesOf(link) == INVALID_FILE_ATTRIBUTES) {
        GTEST_SKIP() << "the system said it made the link, but there is none";
    }

    SaveBase(test::tableOf("new"), link, {.confirm = saveOk});

    EXPECT_TRUE(test::readBytes(real) == test::fileOf("new"));
    EXPECT_NE(test::attributesOf(link) & FILE_ATTRIBUTE_REPARSE_POINT, 0u) << "still a link";
    EXPECT_EQ(directory.entries(), (std::set<std::string>{"Data.fmy", "real"}));
    EXPECT_EQ(test::TempDirectory::entriesOf(directory / "real"),
              std::set<std::string>{"Marks.fmy"});
    StudentTable table;
    LoadBase(table, link);
    EXPECT_EQ(table.GetCell(5, 500), "new");
}

}  // namespace
}  // namespace marks
