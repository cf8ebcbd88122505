// SPDX-License-Identifier: GPL-3.0-or-later
// Two copies of the program on one table: a save over a table that the other
// copy saved meanwhile asks first, and only then.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "FaultyFileOps.h"
#include "TestFiles.h"
#include "files/EInOutError.h"
#include "files/ESavedUnconfirmed.h"
#include "files/KnownContents.h"
#include "files/SystemFileOps.h"
#include "records/DatabaseFile.h"

namespace marks {
namespace {

// What happens before this copy saves, in order.
enum class Step {
    Load,          // this copy loads, as at start or by its button
    LoadTooLarge,  // this copy's load fails part-way, as when out of memory
    Save,          // this copy saves, and answers yes to every question
    OtherSaves,    // the other copy saves its own table
    OtherResaves,  // the other copy loads the file and saves it unchanged
    OtherAppends,  // the file grows by a line, the rest as it was
    OtherCuts,     // the file loses its last line
    Remove,        // someone deletes the file
    Bloat,         // lines past the table make the file too large to keep
};

struct StoryCase {
    const char* name;
    bool fileAtStart;
    std::vector<Step> steps;
    bool asks;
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
    SaveBase(
        table, [] { return true; }, directory / "Data.fmy");
    return test::readBytes(directory / "Data.fmy");
}

class OtherSave : public ::testing::TestWithParam<StoryCase> {
  protected:
    // Saves this copy's table; true when the new question came, which
    // `answer` answers. The question must follow a yes to the confirmation.
    bool save(bool answer) {
        bool confirmed = false;
        bool asked = false;
        SaveBase(
            mine_,
            [&confirmed] {
                confirmed = true;
                return true;
            },
            path_, &seen_,
            [&] {
                EXPECT_TRUE(confirmed) << "asked before the confirmation";
                EXPECT_FALSE(asked) << "asked twice";
                asked = true;
                return answer;
            });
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
            case Step::Save:
                save(true);
                break;
            case Step::OtherSaves:
                SaveBase(
                    theirs_, [] { return true; }, path_);
                break;
            case Step::OtherResaves: {
                StudentTable other;
                LoadBase(other, path_);
                SaveBase(
                    other, [] { return true; }, path_);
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

TEST_P(OtherSave, AsksOnlyOverAnotherSaveAndNoKeepsTheFile) {
    const StoryCase& story = GetParam();
    if (story.fileAtStart) {
        SaveBase(
            tableWith("At start"), [] { return true; }, path_);
    }
    for (const Step step : story.steps) {
        run(step);
    }
    const bool existed = std::filesystem::exists(path_);
    const std::string before = existed ? test::readBytes(path_) : std::string();

    ASSERT_EQ(save(false), story.asks);
    if (story.asks) {
        EXPECT_EQ(test::readBytes(path_), before) << "no must leave the other's table";
        EXPECT_EQ(test::TempDirectory::entriesOf(directory_.path()).size(), 1u);
        // Still the other's table: asked again, and yes replaces it.
        ASSERT_TRUE(save(true));
    }
    EXPECT_EQ(test::readBytes(path_), bytesOf(mine_));
    // What this copy saved is what it has seen: no question now.
    EXPECT_FALSE(save(false));
    EXPECT_EQ(test::readBytes(path_), bytesOf(mine_));
}

using enum Step;

const StoryCase kStories[] = {
    {"OwnLoad", true, {Load}, false},
    {"OwnLoadThenOwnSave", true, {Load, Save}, false},
    {"OtherSavedAfterTheLoad", true, {Load, OtherSaves}, true},
    {"OtherSavedAfterOurSave", true, {Load, Save, OtherSaves}, true},
    {"OtherSavedBeforeTheLoad", true, {OtherSaves, Load}, false},
    // A new file, the same bytes: nothing of the other's to lose.
    {"OtherSavedTheSameBytes", true, {Load, OtherResaves}, false},
    {"FileGrewByALine", true, {Load, OtherAppends}, true},
    {"FileLostItsLastBytes", true, {Load, OtherCuts}, true},
    // The first save of all: no file at the load, none now.
    {"NoFileAtTheLoadNorNow", false, {Load}, false},
    {"OtherCreatedTheFileAfterTheLoad", false, {Load, OtherSaves}, true},
    // Gone: no one's newer table is lost by writing it again.
    {"FileRemovedAfterTheLoad", true, {Load, OtherSaves, Remove}, false},
    // A load that failed tells nothing of the file; an earlier one still does.
    {"FirstLoadFailed", true, {LoadTooLarge, OtherSaves}, false},
    {"LaterLoadFailed", true, {Load, OtherSaves, LoadTooLarge}, true},
    {"NeverLoaded", true, {OtherSaves}, false},
    {"FileTooLargeToKeep", true, {Bloat, Load, OtherSaves}, false},
};

INSTANTIATE_TEST_SUITE_P(Stories, OtherSave, ::testing::ValuesIn(kStories),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OtherSave, NoToTheConfirmationAsksNothingMore) {
    test::TempDirectory directory;
    const std::filesystem::path path = directory / "Data.fmy";
    SaveBase(
        tableWith("At start"), [] { return true; }, path);
    KnownContents seen;
    StudentTable mine;
    LoadBase(mine, path, &seen);
    SaveBase(
        tableWith("Theirs"), [] { return true; }, path);
    const std::string theirs = test::readBytes(path);

    bool asked = false;
    SaveBase(
        mine, [] { return false; }, path, &seen,
        [&asked] {
            asked = true;
            return true;
        });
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
    SystemFileOps ops;
    EXPECT_FALSE(seen.replacedAt(ops, path));
    test::writeBytes(path, saved);
    EXPECT_TRUE(seen.replacedAt(ops, path));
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
    SaveBase(
        tableWith("Old"), [] { return true; }, path);
    KnownContents seen;
    StudentTable mine;
    LoadBase(mine, path, &seen);
    mine.SetCell(1, 1, "New");

    test::FaultyFileOps ops;
    ops.failOn(fault.call, fault.nth, fault.error);
    const auto faulty = [&] {
        DatabaseFile(ops).save(
            mine, [] { return true; }, path, &seen, [] { return true; });
    };
    if (fault.newFileStands) {
        EXPECT_THROW(faulty(), ESavedUnconfirmed);
    } else {
        EXPECT_THROW(faulty(), EInOutError);
    }
    EXPECT_EQ(test::readBytes(path), bytesOf(fault.newFileStands ? mine : tableWith("Old")));
    SystemFileOps system;
    EXPECT_FALSE(seen.replacedAt(system, path));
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
