// SPDX-License-Identifier: GPL-3.0-or-later
// Two copies of the program on one table: a save over a table that the other
// copy saved meanwhile asks first, and so does a save over a table that this
// copy could not read; no other save asks.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <new>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "FaultyFileOps.h"
#include "LoadPaths.h"
#include "TestFiles.h"
#include "files/EInOutError.h"
#include "files/ESavedUnconfirmed.h"
#include "files/KnownContents.h"
#include "files/SystemFileOps.h"
#include "records/DatabaseFile.h"

namespace marks {
namespace {

using Change = KnownContents::Change;

// What happens before this copy saves, in order.
enum class Step {
    Load,             // this copy loads, as at start or by its button
    LoadTooLarge,     // this copy's load fails part-way, as when out of memory
    LoadLockRefused,  // this copy's load fails at once on a passing fault
    Save,             // this copy saves, and answers yes to every question
    OtherSaves,       // the other copy saves its own table
    OtherSavesEmpty,  // the other copy saves the empty table
    Empty,            // the file is made empty
    OtherResaves,     // the other copy loads the file and saves it unchanged
    OtherAppends,     // the file grows by a line, the rest as it was
    OtherCuts,        // the file loses its last line
    Remove,           // someone deletes the file
    Bloat,            // lines past the table make the file too large to keep
};

struct StoryCase {
    const char* name;
    bool fileAtStart;
    std::vector<Step> steps;
    Change asks;  // None: no question
};

void PrintTo(const StoryCase& story, std::ostream* out) {
    *out << story.name;
}

StudentTable tableWith(const std::string& name) {
    StudentTable table;
    table.SetCell(0, 1, "Town");
    table.SetCell(1, 1, name);
    table.SetCell(2, 1, "5");
    return table;
}

std::string bytesOf(const StudentTable& table) {
    test::TempDirectory directory;
    SaveBase(table, directory / "Data.fmy", {.confirm = [] { return true; }});
    return test::readBytes(directory / "Data.fmy");
}

class OtherSave : public ::testing::TestWithParam<StoryCase> {
  protected:
    // Saves this copy's table; which question came after the confirmation,
    // if any, which `answer` answers.
    Change save(bool answer) {
        bool confirmed = false;
        Change asked = Change::None;
        SaveBase(mine_, path_,
                 {.confirm =
                      [&confirmed] {
                          confirmed = true;
                          return true;
                      },
                  .seen = &seen_,
                  .replace =
                      [&](Change change) {
                          EXPECT_TRUE(confirmed) << "asked before the confirmation";
                          EXPECT_EQ(asked, Change::None) << "asked twice";
                          EXPECT_NE(change, Change::None);
                          asked = change;
                          return answer;
                      }});
        return asked;
    }

    void load() {
        StudentTable loaded;
        try {
            LoadBase(loaded, path_, &seen_);
        } catch (const EInOutError& error) {
            EXPECT_EQ(error.code(), 2) << "only a missing file is expected here";
        }
    }

    void run(Step step) {
        switch (step) {
            case Step::Load:
                load();
                break;
            case Step::LoadTooLarge: {
                SystemFileOps ops;
                StudentTable loaded;
                EXPECT_THROW(DatabaseFile(ops, 1).load(loaded, path_, &seen_), std::bad_alloc);
                break;
            }
            case Step::LoadLockRefused: {
                test::FaultyFileOps ops;
#ifdef _WIN32
                // Windows locks by the open's sharing: another program's
                // handle refuses it for a while.
                ops.failOn(test::FaultyFileOps::Call::OpenExisting, 1, ERROR_SHARING_VIOLATION);
#else
                ops.failOn(test::FaultyFileOps::Call::Flock, 1, ENOLCK);
#endif
                StudentTable loaded;
                EXPECT_THROW(DatabaseFile(ops).load(loaded, path_, &seen_), EInOutError);
                break;
            }
            case Step::Save:
                save(true);
                break;
            case Step::OtherSaves:
                SaveBase(theirs_, path_, {.confirm = [] { return true; }});
                break;
            case Step::OtherSavesEmpty:
                SaveBase(StudentTable(), path_, {.confirm = [] { return true; }});
                break;
            case Step::Empty:
                test::writeBytes(path_, "");
                break;
            case Step::OtherResaves: {
                StudentTable other;
                LoadBase(other, path_);
                SaveBase(other, path_, {.confirm = [] { return true; }});
                break;
            }
            case Step::OtherAppends:
                test::writeBytes(path_, test::readBytes(path_) + "more\r\n");
                break;
            case Step::OtherCuts: {
                const std::string bytes = test::readBytes(path_);
                test::writeBytes(path_, bytes.substr(0, bytes.size() - 2));
                break;
            }
            case Step::Remove:
                std::filesystem::remove(path_);
                break;
            case Step::Bloat:
                test::writeBytes(path_, test::readBytes(path_) +
                                            std::string(DatabaseFile::kMostKept, 'x') + "\r\n");
                break;
        }
    }

    test::TempDirectory directory_;
    std::filesystem::path path_ = directory_ / "Data.fmy";
    StudentTable mine_ = tableWith("Mine");
    StudentTable theirs_ = tableWith("Theirs");
    KnownContents seen_;
};

TEST_P(OtherSave, AsksOnlyOverATableItHasNotSeenAndNoKeepsIt) {
    const StoryCase& story = GetParam();
    if (story.fileAtStart) {
        SaveBase(tableWith("At start"), path_, {.confirm = [] { return true; }});
    }
    for (const Step step : story.steps) {
        run(step);
    }
    const bool existed = std::filesystem::exists(path_);
    const std::string before = existed ? test::readBytes(path_) : std::string();

    ASSERT_EQ(save(false), story.asks);
    if (story.asks != Change::None) {
        EXPECT_EQ(test::readBytes(path_), before) << "no must leave the table there";
        EXPECT_EQ(test::TempDirectory::entriesOf(directory_.path()).size(), 1u);
        // Still that table: asked again, and yes replaces it.
        ASSERT_EQ(save(true), story.asks);
    }
    EXPECT_EQ(test::readBytes(path_), bytesOf(mine_));
    // What this copy saved is what it has seen: no question now.
    EXPECT_EQ(save(false), Change::None);
    EXPECT_EQ(test::readBytes(path_), bytesOf(mine_));
}

using enum Step;

const StoryCase kStories[] = {
    {"OwnLoad", true, {Load}, Change::None},
    {"OwnLoadThenOwnSave", true, {Load, Save}, Change::None},
    {"OtherSavedAfterTheLoad", true, {Load, OtherSaves}, Change::Newer},
    {"OtherSavedAfterOurSave", true, {Load, Save, OtherSaves}, Change::Newer},
    {"OtherSavedBeforeTheLoad", true, {OtherSaves, Load}, Change::None},
    // A new file, the same bytes: nothing of the other's to lose.
    {"OtherSavedTheSameBytes", true, {Load, OtherResaves}, Change::None},
    {"FileGrewByALine", true, {Load, OtherAppends}, Change::Newer},
    {"FileLostItsLastBytes", true, {Load, OtherCuts}, Change::Newer},
    // The first save of all: no file at the load, none now.
    {"NoFileAtTheLoadNorNow", false, {Load}, Change::None},
    {"OtherCreatedTheFileAfterTheLoad", false, {Load, OtherSaves}, Change::Newer},
    // Gone: no one's newer table is lost by writing it again.
    {"FileRemovedAfterTheLoad", true, {Load, OtherSaves, Remove}, Change::None},
    // A table this copy has not read, whoever saved it: its last load
    // failed, or it never loaded.
    {"LoadFailedOnAPassingFault", true, {LoadLockRefused}, Change::Unread},
    {"LoadFailedPartWay", true, {LoadTooLarge}, Change::Unread},
    {"FirstLoadFailed", true, {LoadTooLarge, OtherSaves}, Change::Unread},
    {"LaterLoadFailed", true, {Load, OtherSaves, LoadTooLarge}, Change::Unread},
    {"NeverLoaded", true, {OtherSaves}, Change::Unread},
    {"LoadFailedThenLoaded", true, {LoadLockRefused, Load}, Change::None},
    // Nothing there to lose: no file, an empty one, the empty table.
    {"NeverLoadedNoFile", false, {}, Change::None},
    {"LoadFailedOverAnEmptyFile", true, {Empty, LoadLockRefused}, Change::None},
    {"LoadFailedOverTheEmptyTable", true, {OtherSavesEmpty, LoadLockRefused}, Change::None},
    {"NeverLoadedOverTheEmptyTable", true, {OtherSavesEmpty}, Change::None},
    {"FileTooLargeToKeep", true, {Bloat, Load, OtherSaves}, Change::None},
};

INSTANTIATE_TEST_SUITE_P(Stories, OtherSave, ::testing::ValuesIn(kStories),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OtherSave, NoToTheConfirmationAsksNothingMore) {
    test::TempDirectory directory;
    const std::filesystem::path path = directory / "Data.fmy";
    SaveBase(tableWith("At start"), path, {.confirm = [] { return true; }});
    KnownContents seen;
    StudentTable mine;
    LoadBase(mine, path, &seen);
    SaveBase(tableWith("Theirs"), path, {.confirm = [] { return true; }});
    const std::string theirs = test::readBytes(path);

    bool asked = false;
    SaveBase(mine, path,
             {.confirm = [] { return false; },
              .seen = &seen,
              .replace =
                  [&asked](Change) {
                      asked = true;
                      return true;
                  }});
    EXPECT_FALSE(asked);
    EXPECT_EQ(test::readBytes(path), theirs);
}

// A load keeps the whole file, lines past the table included: a save that
// drops them has changed it.
TEST(OtherSave, LinesPastTheTableCountAsTheFile) {
    test::TempDirectory directory;
    const std::filesystem::path path = directory / "Data.fmy";
    const std::string saved = bytesOf(tableWith("Same"));
    test::writeBytes(path, saved + "past the end\r\n");
    KnownContents seen;
    StudentTable loaded;
    LoadBase(loaded, path, &seen);
    EXPECT_EQ(test::changeOf(seen, path), Change::None);
    test::writeBytes(path, saved);
    EXPECT_EQ(test::changeOf(seen, path), Change::Newer);
}

#ifndef _WIN32
// Another copy's save may land between this one's look at the file and its
// lock, as two teachers save within the same second: the question comes
// then, with nothing of this save in the folder while it waits. (On Windows
// the file held for the save shuts out another's as well as a second look.)
class SaveBetweenTheLookAndTheLock : public ::testing::TestWithParam<bool> {};

TEST_P(SaveBetweenTheLookAndTheLock, IsAskedAbout) {
    const bool answer = GetParam();
    test::TempDirectory directory;
    const std::filesystem::path path = directory / "Data.fmy";
    test::writeBytes(path, bytesOf(tableWith("Loaded")));
    KnownContents seen;
    StudentTable loaded;
    LoadBase(loaded, path, &seen);
    const std::string theirs = bytesOf(tableWith("Theirs"));
    test::FaultyFileOps ops;
    // The lock's first step, after the look.
    ops.beforeEach([&](test::FaultyFileOps::Call call) {
        if (call == test::FaultyFileOps::Call::Access && ops.count(call) == 0) {
            test::writeBytes(path, theirs);
        }
    });
    std::vector<Change> asked;
    DatabaseFile(ops).save(
        tableWith("Mine"), path,
        {.confirm = [] { return true; },
         .seen = &seen,
         .replace =
             [&](Change change) {
                 asked.push_back(change);
                 EXPECT_EQ(directory.entries(), std::set<std::string>{"Data.fmy"})
                     << "the lock is held while the user is asked";
                 return answer;
             }});
    EXPECT_EQ(asked, std::vector<Change>{Change::Newer});
    EXPECT_EQ(test::readBytes(path), answer ? bytesOf(tableWith("Mine")) : theirs);
    EXPECT_EQ(directory.entries(), std::set<std::string>{"Data.fmy"});
}

INSTANTIATE_TEST_SUITE_P(Answers, SaveBetweenTheLookAndTheLock, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Yes" : "No"; });
#endif

// A save keeps what it wrote as a load keeps what it read, up to the same
// size; past it the record tells nothing, and another's save asks nothing.
TEST(OtherSave, ASaveKeepsWhatItWroteUpToTheBound) {
    for (const std::size_t beyond : {std::size_t{0}, std::size_t{1}}) {
        test::TempDirectory directory;
        const std::filesystem::path path = directory / "Data.fmy";
        StudentTable mine;
        mine.SetCell(
            1, 1,
            std::string(DatabaseFile::kMostKept - DatabaseFile::blankFile().size() + beyond, 'x'));
        KnownContents seen;
        SaveBase(mine, path, {.confirm = [] { return true; }, .seen = &seen});
        ASSERT_EQ(std::filesystem::file_size(path), DatabaseFile::kMostKept + beyond);
        EXPECT_EQ(seen.size(), beyond == 0 ? DatabaseFile::kMostKept : 0u);

        SaveBase(tableWith("Theirs"), path, {.confirm = [] { return true; }});
        EXPECT_EQ(test::changeOf(seen, path), beyond == 0 ? Change::Newer : Change::None) << beyond;
    }
}

#ifndef _WIN32
// What this copy has seen follows the file: a failed save leaves the old
// file seen, one whose new file stands, though unconfirmed, the new one.
struct FaultCase {
    const char* name;
    test::FaultyFileOps::Call call;
    int nth;
    int error;
    bool newFileStands;
};

void PrintTo(const FaultCase& fault, std::ostream* out) {
    *out << fault.name;
}

class SaveFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(SaveFault, WhatIsSeenIsWhatTheFileHolds) {
    const FaultCase& fault = GetParam();
    test::TempDirectory directory;
    const std::filesystem::path path = directory / "Data.fmy";
    SaveBase(tableWith("Old"), path, {.confirm = [] { return true; }});
    KnownContents seen;
    StudentTable mine;
    LoadBase(mine, path, &seen);
    mine.SetCell(1, 1, "New");

    test::FaultyFileOps ops;
    ops.failOn(fault.call, fault.nth, fault.error);
    const auto faulty = [&] {
        DatabaseFile(ops).save(mine, path,
                               {.confirm = [] { return true; },
                                .seen = &seen,
                                .replace = [](Change) { return true; }});
    };
    if (fault.newFileStands) {
        EXPECT_THROW(faulty(), ESavedUnconfirmed);
    } else {
        EXPECT_THROW(faulty(), EInOutError);
    }
    EXPECT_EQ(test::readBytes(path), bytesOf(fault.newFileStands ? mine : tableWith("Old")));
    EXPECT_EQ(test::changeOf(seen, path), Change::None);
}

const FaultCase kFaults[] = {
    {"DiskFull", test::FaultyFileOps::Call::Write, 1, ENOSPC, false},
    {"FolderSyncFails", test::FaultyFileOps::Call::Fsync, 2, EIO, true},
};

INSTANTIATE_TEST_SUITE_P(Faults, SaveFault, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });
#endif

}  // namespace
}  // namespace marks
