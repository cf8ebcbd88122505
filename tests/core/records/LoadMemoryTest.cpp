// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "TableHelpers.h"
#include "TestFiles.h"
#include "files/EInOutError.h"
#include "files/SystemFileOps.h"
#include "files/TextFileReader.h"
#include "records/DatabaseFile.h"

namespace marks {
namespace {

constexpr std::size_t kPerByte = TextFileReader::kMemoryPerTextByte;

// How a load run in a child process ended, and what it cost the child.
struct LoadEnd {
    enum Outcome : int { Loaded, OutOfMemory, FileError, OtherError, Hung } outcome = OtherError;
    long peakGrowthKiB = 0;  // the child's peak resident size, less what it had before the load
    bool cellsAsExpected = false;
    double seconds = 0;
};

long peakResidentKiB() {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Runs `load` on a table holding "old" in every cell, in a child so that its
// peak memory is its own; `check` then judges the table the load left.
LoadEnd loadInChild(const std::function<void(StudentTable&)>& load,
                    const std::function<bool(const StudentTable&)>& check) {
    int pipe[2];
    if (::pipe(pipe) != 0) {
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        // A guard, not a measure: a load that runs this long has failed.
        ::alarm(120);
        LoadEnd end;
        {
            StudentTable table;
            test::fillAll(table, "old");
            const long before = peakResidentKiB();
            const auto start = std::chrono::steady_clock::now();
            try {
                load(table);
                end.outcome = LoadEnd::Loaded;
            } catch (const std::bad_alloc&) {
                end.outcome = LoadEnd::OutOfMemory;
            } catch (const EInOutError&) {
                end.outcome = LoadEnd::FileError;
            } catch (...) {
                end.outcome = LoadEnd::OtherError;
            }
            end.seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            end.peakGrowthKiB = peakResidentKiB() - before;
            end.cellsAsExpected = check(table);
        }
        const bool written = ::write(pipe[1], &end, sizeof end) == sizeof end;
        ::_exit(written ? 0 : 1);
    }
    ::close(pipe[1]);
    LoadEnd end;
    const bool read = child > 0 && ::read(pipe[0], &end, sizeof end) == sizeof end;
    ::close(pipe[0]);
    int status = 0;
    if (child > 0) {
        ::waitpid(child, &status, 0);
    }
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) {
        return {LoadEnd::Hung};
    }
    return read ? end : LoadEnd{};
}

// Every stored cell after the first `loaded` keeps "old".
bool keepsOldTextsFrom(const StudentTable& table, std::size_t loaded) {
    const std::vector<std::string> cells = test::storedCells(table);
    for (std::size_t i = loaded; i < cells.size(); ++i) {
        if (cells[i] != "old") {
            return false;
        }
    }
    return true;
}

std::size_t heldTexts() {
    return static_cast<std::size_t>(DatabaseFile::kLines) * 3;  // "old" in every stored cell
}

struct EdgeCase {
    const char* name;
    std::ptrdiff_t beyondTheEdge;  // bytes of text past the most the bound allows
    LoadEnd::Outcome outcome;
};

const EdgeCase kEdgeCases[] = {
    {"AtTheEdgeLoads", 0, LoadEnd::Loaded},
    {"OneByteBeyondIsRefused", 1, LoadEnd::OutOfMemory},
};

class LoadMemoryBound : public testing::TestWithParam<EdgeCase> {};

TEST_P(LoadMemoryBound, HoldsAtItsEdgeAndTheLoadStaysWithinIt) {
    const EdgeCase& edge = GetParam();
    constexpr std::size_t kBound = 256u << 20;
    // Two short lines, then one long line that takes the rest of the bound.
    const std::string first = "first";
    const std::string second = "second";
    const std::size_t allowed = (kBound - heldTexts()) / kPerByte;
    const auto longLine = static_cast<std::size_t>(
        static_cast<std::ptrdiff_t>(allowed - first.size() - second.size()) + edge.beyondTheEdge);
    test::TempDirectory directory;
    const auto path = directory / "Data.fmy";
    test::writeBytes(path, first + "\r\n" + second + "\r\n" + std::string(longLine, 'x') + "\r\n");

    const LoadEnd end = loadInChild(
        [&](StudentTable& table) {
            SystemFileOps ops;
            DatabaseFile(ops, kBound).load(table, path);
        },
        [&](const StudentTable& table) {
            if (table.GetCell(0, 1) != first || table.GetCell(1, 1) != second) {
                return false;
            }
            if (edge.outcome == LoadEnd::Loaded) {
                return table.GetCell(2, 1).size() == longLine && table.GetCell(3, 1).empty();
            }
            // As a failed read leaves it: the lines before are set, the rest keep theirs.
            return keepsOldTextsFrom(table, 2);
        });

    EXPECT_EQ(end.outcome, edge.outcome);
    EXPECT_TRUE(end.cellsAsExpected);
    EXPECT_LE(end.peakGrowthKiB * 1024, static_cast<long>(kBound));
}

INSTANTIATE_TEST_SUITE_P(Edges, LoadMemoryBound, testing::ValuesIn(kEdgeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LoadMemoryBound, ASparseFileOfGigabytesIsRefusedAndTheTableIsLeftAlone) {
    const std::size_t bound = TextFileReader::memoryBound();
    // Larger than the bound lets a load take, and one line of NULs throughout.
    const std::size_t size = std::max<std::size_t>(4ull << 30, bound / kPerByte + (1ull << 30));
    test::TempDirectory directory;
    const auto path = directory / "Data.fmy";
    test::writeBytes(path, "");
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(size)), 0);

    const LoadEnd end =
        loadInChild([&](StudentTable& table) { LoadBase(table, path); },
                    [](const StudentTable& table) { return keepsOldTextsFrom(table, 0); });

    EXPECT_EQ(end.outcome, LoadEnd::OutOfMemory);
    EXPECT_TRUE(end.cellsAsExpected);
    EXPECT_LE(end.peakGrowthKiB * 1024, static_cast<long>(bound));
    RecordProperty("seconds", std::to_string(end.seconds));
}

}  // namespace
}  // namespace marks
