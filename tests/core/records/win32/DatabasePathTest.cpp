// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "TestFiles.h"
#include "records/DatabasePath.h"

namespace marks {
namespace {

// The test program stands in for the program: its own file is records_tests.exe.
TEST(DatabasePath, IsDataFmyBesideTheRunningProgramWhateverTheWorkingDirectory) {
    const std::filesystem::path before = DatabasePath();
    test::TempDirectory elsewhere;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(elsewhere.path());
    const std::filesystem::path after = DatabasePath();
    std::filesystem::current_path(previous);

    EXPECT_EQ(after, before);
    EXPECT_TRUE(before.is_absolute());
    EXPECT_EQ(before.filename(), "Data.fmy");
    EXPECT_TRUE(std::filesystem::is_regular_file(before.parent_path() / "records_tests.exe"));
}

}  // namespace
}  // namespace marks
