// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <set>
#include <stdexcept>
#include <string>

#include "ChildProcess.h"
#include "TestFiles.h"
#include "files/EInOutError.h"
#include "files/KnownContents.h"
#include "records/DatabaseFile.h"

namespace marks {
namespace {

constexpr uid_t kNobody = 65534;

const auto kYes = [] { return true; };

// The EInOutError code `operation` ended with in a child process without
// root's right to ignore permission bits (0 when it went through); -1 when
// the child could not give up root.
int codeWithoutRoot(const std::function<void()>& operation) {
    const ChildEnd end = runInChild(
        [] { return ::geteuid() != 0 || (::setgid(kNobody) == 0 && ::setuid(kNobody) == 0); },
        operation);
    return end.code == ChildEnd::kNotStarted ? -1 : end.code;
}

class Permissions : public testing::Test {
  protected:
    void SetUp() override {
        path_ = directory_ / "Data.fmy";
        if (codeWithoutRoot([] {}) != 0) {
            GTEST_SKIP() << "cannot run a process without root's rights here";
        }
    }
    void setModes(unsigned directoryMode, unsigned fileMode) {
        ASSERT_EQ(::chmod(directory_.path().c_str(), directoryMode), 0);
        if (fileMode != 0) {
            test::writeBytes(path_, "old\r\n");
            ASSERT_EQ(::chmod(path_.c_str(), fileMode), 0);
        }
    }

    test::TempDirectory directory_;
    std::filesystem::path path_;
};

TEST_F(Permissions, ReadOnlyFileIsNotReplacedEvenInAWritableDirectory) {
    setModes(0777, 0444);
    EXPECT_EQ(codeWithoutRoot([&] { SaveBase(StudentTable(), path_, {.confirm = kYes}); }), 5);
    EXPECT_EQ(test::readBytes(path_), "old\r\n");
    EXPECT_EQ(directory_.entries(), std::set<std::string>{"Data.fmy"});
}

TEST_F(Permissions, DirectoryWithoutWriteRightGivesAccessDenied) {
    setModes(0755, 0666);
    EXPECT_EQ(codeWithoutRoot([&] { SaveBase(StudentTable(), path_, {.confirm = kYes}); }), 5);
    EXPECT_EQ(test::readBytes(path_), "old\r\n");

    std::filesystem::remove(path_);
    EXPECT_EQ(codeWithoutRoot([&] { SaveBase(StudentTable(), path_, {.confirm = kYes}); }), 5);
    EXPECT_TRUE(directory_.entries().empty());
}

TEST_F(Permissions, UnreadableFileGivesAccessDeniedOnLoad) {
    setModes(0755, 0200);
    EXPECT_EQ(codeWithoutRoot([&] {
                  StudentTable table;
                  LoadBase(table, path_);
              }),
              5);
}

TEST_F(Permissions, WritableFileInWritableDirectorySaves) {
    setModes(0777, 0666);
    EXPECT_EQ(codeWithoutRoot([&] { SaveBase(StudentTable(), path_, {.confirm = kYes}); }), 0);
    EXPECT_EQ(test::readBytes(path_).size(), 2u * 8008);
    EXPECT_EQ(test::modeOf(path_), 0666u);
}

// The save looks at the file before it replaces it, to notice a table this
// copy has not seen; a file it may write but not read tells nothing, and the
// save goes on without a question, whatever this copy saw before.
TEST_F(Permissions, WriteOnlyFileSaves) {
    for (const bool loadedBefore : {false, true}) {
        setModes(0777, 0666);
        KnownContents seen;
        if (loadedBefore) {
            StudentTable loaded;
            LoadBase(loaded, path_, &seen);
            test::writeBytes(path_, "another's\r\n");
        }
        ASSERT_EQ(::chmod(path_.c_str(), 0222), 0);
        StudentTable mine;
        mine.SetCell(0, 1, "mine");
        EXPECT_EQ(
            codeWithoutRoot([&] {
                SaveBase(
                    mine, path_,
                    {.confirm = kYes, .seen = &seen, .replace = [](KnownContents::Change) -> bool {
                         throw std::runtime_error("asked");
                     }});
            }),
            0)
            << loadedBefore;
        EXPECT_EQ(test::readBytes(path_).substr(0, 8), "mine\r\n\r\n") << loadedBefore;
    }
}

// --- A table shared by a group ----------------------------------------------

// A group of teachers that is not nobody's own; numbers are all the kernel needs.
constexpr gid_t kTeachers = 54321;

struct SharedFile {
    const char* name;
    bool member;  // the saving user belongs to the file's group
    unsigned directoryMode;
    unsigned fileMode;
    gid_t groupAfter;
};

const SharedFile kSharedFiles[] = {
    // The group's others keep their right to write.
    {"AMemberKeepsTheGroup", true, 0775, 0664, kTeachers},
    {"AMemberKeepsTheGroupOfAPrivateFile", true, 0775, 0660, kTeachers},
    // One may not give a file to a group one is not in: it becomes one's own.
    {"AnOutsiderCannotKeepIt", false, 0777, 0666, kNobody},
};

class SharedByAGroup : public testing::TestWithParam<SharedFile> {};

TEST_P(SharedByAGroup, SaveKeepsTheGroupWhereTheUserMayAndTheModeAlways) {
    const SharedFile& shared = GetParam();
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can make a file of another group and a user in it";
    }
    test::TempDirectory directory;
    const auto path = directory / "Data.fmy";
    test::writeBytes(path, "old\r\n");
    ASSERT_EQ(::chown(directory.path().c_str(), 0, kTeachers), 0);
    ASSERT_EQ(::chmod(directory.path().c_str(), shared.directoryMode), 0);
    ASSERT_EQ(::chown(path.c_str(), 0, kTeachers), 0);
    ASSERT_EQ(::chmod(path.c_str(), shared.fileMode), 0);

    const ChildEnd end = runInChild(
        [&] {
            const gid_t groups[] = {kTeachers};
            return ::setgroups(shared.member ? 1 : 0, groups) == 0 && ::setgid(kNobody) == 0 &&
                   ::setuid(kNobody) == 0;
        },
        [&] { SaveBase(StudentTable(), path, {.confirm = kYes}); });

    ASSERT_EQ(end.code, 0);
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, kNobody);  // root's file may not be given back to root
    EXPECT_EQ(after.st_gid, shared.groupAfter);
    EXPECT_EQ(after.st_mode & 07777, shared.fileMode);
    EXPECT_EQ(test::readBytes(path).size(), 2u * 8008);
    EXPECT_EQ(directory.entries(), std::set<std::string>{"Data.fmy"});
}

INSTANTIATE_TEST_SUITE_P(Files, SharedByAGroup, testing::ValuesIn(kSharedFiles),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace marks
