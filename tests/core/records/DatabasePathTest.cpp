// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <unistd.h>

#include "TestFiles.h"
#include "records/DatabasePath.h"

namespace marks {
namespace {

// The test program stands in for the program: its own file is records_tests.
TEST(DatabasePath, IsDataFmyBesideTheRunningProgramWhateverTheWorkingDirectory) {
    // Taken before the working directory changes, so that a path built from that directory would
    // differ from the second one.
    const std::filesystem::path before = DatabasePath();
    test::TempDirectory elsewhere;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(elsewhere.path());
    const std::filesystem::path after = DatabasePath();
    // The working directory belongs to the whole process. It is put back before the checks and
    // before `elsewhere` is destroyed, so that later tests do not start in a directory that is
    // gone.
    std::filesystem::current_path(previous);

    EXPECT_EQ(after, before);
    EXPECT_TRUE(before.is_absolute());
    EXPECT_EQ(before.filename(), "Data.fmy");
    EXPECT_TRUE(std::filesystem::is_regular_file(before.parent_path() / "records_tests"));
    EXPECT_EQ(std::filesystem::canonical(before.parent_path()), before.parent_path())
        << "the directory is the real one, links resolved";
}

}  // namespace
}  // namespace marks
