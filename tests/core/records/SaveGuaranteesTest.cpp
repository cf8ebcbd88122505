// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "FaultyFileOps.h"
#include "TestFiles.h"
#include "files/EInOutError.h"
#include "files/ELinkedFile.h"
#include "files/ESavedUnconfirmed.h"
#include "files/IoErrorCode.h"
#include "records/DatabaseFile.h"

namespace marks {
namespace {

using namespace std::string_literals;
using Call = test::FaultyFileOps::Call;

const auto kYes = [] { return true; };

StudentTable tableWith(const std::string& first) {
    StudentTable table;
    table.SetCell(0, 1, first);
    return table;
}

std::string fileOf(const std::string& first) {
    std::string bytes = first + "\r\n";
    for (int line = 2; line <= DatabaseFile::kLines; ++line) {
        bytes += "\r\n";
    }
    return bytes;
}

struct stat lstatOf(const std::filesystem::path& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status;
}

// --- Links ---------------------------------------------------------------

struct LinkCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // name, what it points to
    const char* file;  // the regular file the save must replace, or "" for none yet
};

const LinkCase kLinkCases[] = {
    {"RelativeIntoAnotherDirectory",
     {{"program/Data.fmy", "../shared/marks.fmy"}},
     "shared/marks.fmy"},
    {"Absolute", {{"program/Data.fmy", "@/shared/marks.fmy"}}, "shared/marks.fmy"},
    {"Chain",
     {{"program/Data.fmy", "../links/one"}, {"links/one", "two"}, {"links/two", "../shared/m"}},
     "shared/m"},
    {"DanglingMakesTheFileItNames", {{"program/Data.fmy", "../shared/new.fmy"}}, ""},
};

class SaveThroughLinks : public testing::TestWithParam<LinkCase> {};

TEST_P(SaveThroughLinks, ReplacesTheFileTheLinkNamesAndKeepsEveryLink) {
    const LinkCase& linkCase = GetParam();
    test::TempDirectory root;
    for (const char* directory : {"program", "shared", "links"}) {
        std::filesystem::create_directory(root / directory);
    }
    for (const auto& [name, pointsTo] : linkCase.links) {
        const std::string target =
            pointsTo[0] == '@' ? (root.path() / pointsTo.substr(2)).string() : pointsTo;
        std::filesystem::create_symlink(target, root / name);
    }
    const std::string fileName =
        *linkCase.file != '\0' ? std::string(linkCase.file) : "shared/new.fmy";
    const auto file = root / fileName;
    if (*linkCase.file != '\0') {
        test::writeBytes(file, "old\r\n");
        ASSERT_EQ(::chmod(file.c_str(), 0604), 0);
    }

    SaveBase(tableWith("new"), root / "program/Data.fmy", {.confirm = kYes});

    for (const auto& [name, pointsTo] : linkCase.links) {
        EXPECT_TRUE(std::filesystem::is_symlink(root / name)) << name;
    }
    EXPECT_EQ(test::readBytes(file), fileOf("new"));
    EXPECT_TRUE(S_ISREG(lstatOf(file).st_mode));
    if (*linkCase.file != '\0') {
        EXPECT_EQ(test::modeOf(file), 0604u);
    }
    // The new file was made beside the file, and nothing else is left.
    EXPECT_EQ(test::TempDirectory::entriesOf(root / "program"), std::set<std::string>{"Data.fmy"});
    EXPECT_EQ(test::TempDirectory::entriesOf(file.parent_path()),
              std::set<std::string>{file.filename().string()});

    StudentTable loaded;
    LoadBase(loaded, root / "program/Data.fmy");
    EXPECT_EQ(loaded.GetCell(0, 1), "new");
}

INSTANTIATE_TEST_SUITE_P(Links, SaveThroughLinks, testing::ValuesIn(kLinkCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SaveThroughLinks, ALoopIsAnInvalidFilename) {
    test::TempDirectory directory;
    std::filesystem::create_symlink("Other.fmy", directory / "Data.fmy");
    std::filesystem::create_symlink("Data.fmy", directory / "Other.fmy");
    try {
        SaveBase(StudentTable(), directory / "Data.fmy", {.confirm = kYes});
        FAIL() << "saved";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.code(), 3);
    }
    EXPECT_TRUE(std::filesystem::is_symlink(directory / "Data.fmy"));
    EXPECT_EQ(directory.entries(), (std::set<std::string>{"Data.fmy", "Other.fmy"}));
}

TEST(SaveWithHardLinks, IsRefusedInWordsAndTouchesNothing) {
    test::TempDirectory directory;
    const auto path = directory / "Data.fmy";
    test::writeBytes(path, "old\r\n");
    std::filesystem::create_hard_link(path, directory / "Copy.fmy");
    const ino_t inode = lstatOf(path).st_ino;

    EXPECT_THROW(SaveBase(tableWith("new"), path, {.confirm = kYes}), ELinkedFile);

    EXPECT_EQ(lstatOf(path).st_ino, inode);
    EXPECT_EQ(lstatOf(directory / "Copy.fmy").st_ino, inode);
    EXPECT_EQ(test::readBytes(path), "old\r\n");
    EXPECT_EQ(directory.entries(), (std::set<std::string>{"Copy.fmy", "Data.fmy"}));
    // Loading such a file is fine; once it has one name again it saves.
    StudentTable loaded;
    LoadBase(loaded, path);
    EXPECT_EQ(loaded.GetCell(0, 1), "old");
    std::filesystem::remove(directory / "Copy.fmy");
    SaveBase(tableWith("new"), path, {.confirm = kYes});
    EXPECT_EQ(test::readBytes(path), fileOf("new"));
}

// --- Owner, group and mode -------------------------------------------------

TEST(SaveKeeps, OwnerGroupAndModeOfAnotherUsersFile) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root may save a file as another user";
    }
    test::TempDirectory directory;
    const auto path = directory / "Data.fmy";
    test::writeBytes(path, "old\r\n");
    ASSERT_EQ(::chown(path.c_str(), 65534, 65533), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0620), 0);

    SaveBase(tableWith("new"), path, {.confirm = kYes});

    const struct stat after = lstatOf(path);
    EXPECT_EQ(after.st_uid, 65534u);
    EXPECT_EQ(after.st_gid, 65533u);
    EXPECT_EQ(after.st_mode & 07777, 0620u);
    EXPECT_EQ(test::readBytes(path), fileOf("new"));
}

TEST(SaveKeeps, TheModeWhenTheOwnerMayNotBeGivenAway) {
    test::TempDirectory directory;
    const auto path = directory / "Data.fmy";
    test::writeBytes(path, "old\r\n");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    test::FaultyFileOps ops;
    ops.failOn(Call::Fchown, 1, EPERM);
    DatabaseFile(ops).save(tableWith("new"), path, {.confirm = kYes});
    EXPECT_EQ(test::modeOf(path), 0640u);
    EXPECT_EQ(test::readBytes(path), fileOf("new"));
}

// --- Litter ----------------------------------------------------------------

TEST(SaveLitter, TemporaryFilesOfKilledSavesGoAndNothingElse) {
    test::TempDirectory directory;
    const auto path = directory / "Data.fmy";
    test::writeBytes(path, "old\r\n");
    const std::set<std::string> others{"Data.fmy.0123abcd.tmp.keep",
                                       "Data.fmy.0123ABCD.tmp",
                                       "Data.fmy.0123abc.tmp",
                                       "Data.fmy.0123abcdx.tmp",
                                       "Other.fmy.0123abcd.tmp",
                                       "Data.fmy.0123abcg.tmp",
                                       "Data.fmy.tmp"};
    for (const std::string& name : others) {
        test::writeBytes(directory / name, "keep");
    }
    test::writeBytes(directory / "Data.fmy.0123abcd.tmp", "litter");
    test::writeBytes(directory / "Data.fmy.ffffffff.tmp", "litter");
    std::filesystem::create_directory(directory / "Data.fmy.00000000.tmp");  // not ours to remove

    SaveBase(tableWith("new"), path, {.confirm = kYes});

    std::set<std::string> expected = others;
    expected.insert("Data.fmy");
    expected.insert("Data.fmy.00000000.tmp");
    EXPECT_EQ(directory.entries(), expected);
}

TEST(SaveLitter, GoesOnAFirstSaveToo) {
    test::TempDirectory directory;
    test::writeBytes(directory / "Data.fmy.0123abcd.tmp", "left by a killed first save");

    SaveBase(tableWith("new"), directory / "Data.fmy", {.confirm = kYes});

    EXPECT_EQ(directory.entries(), std::set<std::string>{"Data.fmy"});
    EXPECT_EQ(test::readBytes(directory / "Data.fmy"), fileOf("new"));
}

TEST(SaveLitter, TheNewFileOfASaveAtWorkStays) {
    for (const bool oldFile : {false, true}) {
        test::TempDirectory directory;
        const auto path = directory / "Data.fmy";
        if (oldFile) {
            test::writeBytes(path, "old\r\n");
        }
        // Another save's new file, locked as a save holds it.
        const auto other = directory / "Data.fmy.0123abcd.tmp";
        test::writeBytes(other, "being written");
        const int held = ::open(other.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

        SaveBase(tableWith("new"), path, {.confirm = kYes});
        EXPECT_EQ(directory.entries(), (std::set<std::string>{"Data.fmy", "Data.fmy.0123abcd.tmp"}))
            << "old file: " << oldFile;
        ::close(held);

        // Once its save is gone, the next save clears it away.
        SaveBase(tableWith("new"), path, {.confirm = kYes});
        EXPECT_EQ(directory.entries(), std::set<std::string>{"Data.fmy"});
    }
}

TEST(SaveLitter, StaysWhenTheSaveCannotLock) {
    test::TempDirectory directory;
    const auto path = directory / "Data.fmy";
    test::writeBytes(path, "old\r\n");
    test::writeBytes(directory / "Data.fmy.0123abcd.tmp", "maybe another save's");
    test::FaultyFileOps ops;
    // The old file's, after the new file's own: a writer of an earlier make
    // holds it, and that save's temporary file may be this one.
    ops.failOn(Call::Flock, 2, EWOULDBLOCK);
    EXPECT_THROW(DatabaseFile(ops).save(tableWith("new"), path, {.confirm = kYes}), EInOutError);
    EXPECT_EQ(directory.entries(), (std::set<std::string>{"Data.fmy", "Data.fmy.0123abcd.tmp"}));
}

// --- Durability and interrupted calls -------------------------------------

TEST(SaveDurability, TheDirectoryIsSyncedAfterTheRename) {
    test::TempDirectory directory;
    const auto path = directory / "Data.fmy";
    test::writeBytes(path, "old\r\n");
    test::FaultyFileOps ops;
    std::vector<Call> calls;
    ops.beforeEach([&](Call call) { calls.push_back(call); });

    DatabaseFile(ops).save(tableWith("new"), path, {.confirm = kYes});

    // The new file is synced and closed, the old one let go before the rename
    // (a share refuses it over an open file); then the lock file goes and the
    // directory is synced.
    const std::vector<Call> last(calls.end() - 8, calls.end());
    EXPECT_EQ(last,
              (std::vector<Call>{Call::Fsync, Call::CloseCreated, Call::CloseOther, Call::Rename,
                                 Call::Unlink, Call::OpenExisting, Call::Fsync, Call::CloseOther}));
    EXPECT_EQ(ops.count(Call::Fsync), 2);
}

struct DirectorySyncFault {
    const char* name;
    Call call;
    int nth;
    int error;
    bool confirmed;  // the save goes through without a word
};

// The file's own fsync is the first; the directory's open is the open after
// the old file's.
const DirectorySyncFault kDirectorySyncFaults[] = {
    {"FsyncIoError", Call::Fsync, 2, EIO, false},
    {"FsyncNoSpace", Call::Fsync, 2, ENOSPC, false},
    {"FsyncNotSupported", Call::Fsync, 2, EINVAL, true},
    {"OpenFails", Call::OpenExisting, 2, EIO, false},
    {"OpenNotReadable", Call::OpenExisting, 2, EACCES, false},
    {"CloseFails", Call::CloseOther, 2, EIO, false},
};

class DirectorySyncFailure : public testing::TestWithParam<DirectorySyncFault> {};

TEST_P(DirectorySyncFailure, SaysSavedButUnconfirmedWithTheNewFileInPlace) {
    const DirectorySyncFault& fault = GetParam();
    test::TempDirectory directory;
    const auto path = directory / "Data.fmy";
    test::writeBytes(path, "old\r\n");
    test::FaultyFileOps ops;
    ops.failOn(fault.call, fault.nth, fault.error);
    bool confirmed = true;
    try {
        DatabaseFile(ops).save(tableWith("new"), path, {.confirm = kYes});
    } catch (const ESavedUnconfirmed& unconfirmed) {
        confirmed = false;
        EXPECT_EQ(unconfirmed.code(), IoErrorCode::fromErrno(fault.error));
    }
    EXPECT_EQ(confirmed, fault.confirmed);
    EXPECT_EQ(ops.count(fault.call), fault.nth);
    EXPECT_EQ(test::readBytes(path), fileOf("new"));
    EXPECT_EQ(directory.entries(), std::set<std::string>{"Data.fmy"});
}

INSTANTIATE_TEST_SUITE_P(Calls, DirectorySyncFailure, testing::ValuesIn(kDirectorySyncFaults),
                         [](const auto& info) { return std::string(info.param.name); });

struct Interruption {
    const char* name;
    Call call;
    int nth;
};

const Interruption kInterruptions[] = {
    {"OpenOfTheOldFile", Call::OpenExisting, 1},
    {"Lock", Call::Flock, 1},
    {"CreateTheNewFile", Call::CreateNew, 1},
    {"Write", Call::Write, 2},
    {"Fsync", Call::Fsync, 1},
    {"CloseOfTheNewFile", Call::CloseCreated, 1},  // done: the descriptor is gone
    {"OpenOfTheDirectory", Call::OpenExisting, 2},
    {"FsyncOfTheDirectory", Call::Fsync, 2},
    {"ReadOnLoad", Call::Read, 1},
};

class InterruptedCall : public testing::TestWithParam<Interruption> {};

TEST_P(InterruptedCall, IsRetriedOrCountsAsDoneAndTheOperationGoesThrough) {
    const Interruption& interruption = GetParam();
    test::TempDirectory directory;
    const auto path = directory / "Data.fmy";
    test::writeBytes(path, "old\r\n");
    StudentTable table;
    for (int row = 1; row <= 1001; ++row) {
        table.SetCell(1, row, std::string(100, 'n'));  // more than one write's worth
    }
    test::FaultyFileOps ops;
    ops.failOn(interruption.call, interruption.nth, EINTR);

    DatabaseFile(ops).save(table, path, {.confirm = kYes});
    StudentTable loaded;
    DatabaseFile(ops).load(loaded, path);

    EXPECT_GE(ops.count(interruption.call), interruption.nth);
    EXPECT_EQ(loaded.GetCell(1, 1001), std::string(100, 'n'));
    EXPECT_EQ(directory.entries(), std::set<std::string>{"Data.fmy"});
}

INSTANTIATE_TEST_SUITE_P(Calls, InterruptedCall, testing::ValuesIn(kInterruptions),
                         [](const auto& info) { return std::string(info.param.name); });

// --- A fault at every call ------------------------------------------------

// Where a save starts from: the old file (if any) is reached through the
// given name, and a killed save's temporary file lies beside it.
struct Scene {
    const char* name;
    bool oldFile;
    bool link;  // Data.fmy is a link to Real.fmy
};

const Scene kScenes[] = {
    {"OldFile", true, false},
    {"FirstSave", false, false},
    {"ThroughALink", true, true},
};

constexpr int kErrors[] = {ENOSPC, EIO, EDQUOT, EACCES, EROFS, EINTR, ENOMEM, EPERM, ETIMEDOUT};

class FaultAtEveryCall : public testing::TestWithParam<Scene> {
  protected:
    void SetUp() override {
        const Scene& scene = GetParam();
        name_ = directory_ / "Data.fmy";
        file_ = scene.link ? directory_ / "Real.fmy" : name_;
        if (scene.link) {
            std::filesystem::create_symlink("Real.fmy", name_);
        }
        if (scene.oldFile) {
            test::writeBytes(file_, kOld);
        }
        litter_ = file_.filename().string() + ".0123abcd.tmp";
        test::writeBytes(directory_ / litter_, "litter");
        before_ = directory_.entries();
        before_.erase(litter_);
    }
    // The file's bytes, or nothing when there is none.
    std::optional<std::string> bytes() const {
        if (!std::filesystem::exists(file_)) {
            return std::nullopt;
        }
        return test::readBytes(file_);
    }
    void restore() {
        if (GetParam().oldFile) {
            test::writeBytes(file_, kOld);
        } else {
            std::filesystem::remove(file_);
        }
        test::writeBytes(directory_ / litter_, "litter");
    }

    static constexpr const char* kOld = "old\r\n";
    test::TempDirectory directory_;
    std::filesystem::path name_;
    std::filesystem::path file_;
    std::string litter_;  // what a killed save left beside the file
    std::set<std::string> before_;
};

TEST_P(FaultAtEveryCall, LeavesTheOldFileWithAnErrorOrTheNewOneWithoutOne) {
    const std::optional<std::string> old =
        GetParam().oldFile ? std::optional<std::string>(kOld) : std::nullopt;
    StudentTable table;
    for (int row = 1; row <= 1001; ++row) {
        table.SetCell(1, row, std::string(100, 'n'));  // more than one write's worth
    }
    const std::string intended = [&] {
        test::TempDirectory elsewhere;
        SaveBase(table, elsewhere / "Data.fmy", {.confirm = kYes});
        return test::readBytes(elsewhere / "Data.fmy");
    }();

    // Every call a clean save makes, by kind and number.
    std::vector<std::pair<Call, int>> calls;
    {
        test::FaultyFileOps ops;
        std::map<Call, int> seen;
        ops.beforeEach([&](Call call) { calls.emplace_back(call, ++seen[call]); });
        DatabaseFile(ops).save(table, name_, {.confirm = kYes});
        restore();
    }
    ASSERT_GT(calls.size(), 15u);
    RecordProperty("calls", static_cast<int>(calls.size()));

    for (const auto& [call, nth] : calls) {
        for (const int error : kErrors) {
            SCOPED_TRACE(testing::Message() << "call " << static_cast<int>(call) << " #" << nth
                                            << ", " << std::strerror(error));
            test::FaultyFileOps ops;
            ops.failOn(call, nth, error);
            enum class End { Saved, Unconfirmed, Failed } end = End::Saved;
            try {
                DatabaseFile(ops).save(table, name_, {.confirm = kYes});
            } catch (const ESavedUnconfirmed&) {
                end = End::Unconfirmed;
            } catch (const EInOutError&) {
                end = End::Failed;
            }
            EXPECT_GE(ops.count(call), nth) << "the fault was never reached";
            if (end == End::Failed) {
                EXPECT_EQ(bytes(), old) << "an error over a replaced file";
            } else {
                EXPECT_EQ(bytes(), intended);
            }
            if (error == EINTR) {
                EXPECT_EQ(end, End::Saved) << "an interrupted call was not made again";
            }
            // No temporary file of this save outlives it; the killed save's may
            // stay when the fault kept it from being cleared away.
            std::set<std::string> after = directory_.entries();
            after.erase(litter_);
            std::set<std::string> expected = before_;
            if (!old && end != End::Failed) {
                expected.insert(file_.filename().string());
            }
            // A lock file whose removal failed stays, and is no hindrance:
            // the next save takes it for the left one it is.
            const std::string lock = file_.filename().string() + ".lock";
            if (call == Call::Unlink && after.erase(lock) == 1) {
                SaveBase(table, name_, {.confirm = kYes});
                EXPECT_FALSE(std::filesystem::exists(directory_ / lock));
            }
            EXPECT_EQ(after, expected);
            restore();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, FaultAtEveryCall, testing::ValuesIn(kScenes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InterruptedLoad, EveryCallIsMadeAgain) {
    test::TempDirectory directory;
    std::filesystem::create_symlink("Real.fmy", directory / "Data.fmy");
    test::writeBytes(directory / "Real.fmy", fileOf("stored"));
    std::vector<std::pair<Call, int>> calls;
    {
        test::FaultyFileOps ops;
        std::map<Call, int> seen;
        ops.beforeEach([&](Call call) { calls.emplace_back(call, ++seen[call]); });
        StudentTable table;
        DatabaseFile(ops).load(table, directory / "Data.fmy");
    }
    for (const auto& [call, nth] : calls) {
        test::FaultyFileOps ops;
        ops.failOn(call, nth, EINTR);
        StudentTable table;
        EXPECT_NO_THROW(DatabaseFile(ops).load(table, directory / "Data.fmy"))
            << "call " << static_cast<int>(call) << " #" << nth;
        EXPECT_EQ(table.GetCell(0, 1), "stored");
    }
}

// --- A link into a missing directory --------------------------------------

TEST(DanglingLinkIntoAMissingDirectory, GivesTheSameWordsOnLoadAndSave) {
    test::TempDirectory directory;
    std::filesystem::create_symlink("missing/Data.fmy", directory / "Data.fmy");
    std::string words[2];
    try {
        StudentTable table;
        LoadBase(table, directory / "Data.fmy");
    } catch (const EInOutError& error) {
        words[0] = error.message();
    }
    try {
        SaveBase(tableWith("new"), directory / "Data.fmy", {.confirm = kYes});
    } catch (const EInOutError& error) {
        words[1] = error.message();
    }
    EXPECT_EQ(words[0], "Invalid filename");
    EXPECT_EQ(words[1], "Invalid filename");
    EXPECT_EQ(directory.entries(), std::set<std::string>{"Data.fmy"});
}

}  // namespace
}  // namespace marks
