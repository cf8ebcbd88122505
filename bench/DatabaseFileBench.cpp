// SPDX-License-Identifier: GPL-3.0-or-later
// LoadBase and SaveBase of a full table, each against the plainest code that
// moves the same bytes, timed in turns within one run so that both see the
// same disk and cache. The operation's time is the benchmark's own; the
// baseline's goes to the "baseline" counter.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "RatioReporter.h"
#include "files/SystemFileOps.h"
#include "records/DatabaseFile.h"

namespace {

using Clock = std::chrono::steady_clock;

class BenchDirectory {
  public:
    BenchDirectory() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "marks-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        path_ = pattern;
    }
    BenchDirectory(const BenchDirectory&) = delete;
    BenchDirectory& operator=(const BenchDirectory&) = delete;
    ~BenchDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::filesystem::path operator/(const char* name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

// Every stored cell filled, as a class list of a thousand students would be.
marks::StudentTable fullTable() {
    const char* const towns[] = {"\xCA\xE0\xEB\xF2\xE0\xED", "\xCE\xF1\xE8\xED\xE8\xEA\xE8",
                                 "\xCC\xE0\xEB\xE8\xED\xEE\xE2\xEA\xE0"};
    marks::StudentTable table;
    for (int row = 1; row <= 1001; ++row) {
        table.SetCell(0, row, towns[row % 3]);
        table.SetCell(
            1, row,
            "\xC8\xE2\xE0\xED\xEE\xE2 \xC8\xE2\xE0\xED \xCF\xE5\xF2\xF0\xEE\xE2\xE8\xF7 " +
                std::to_string(row));
        for (int column = 2; column <= 7; ++column) {
            table.SetCell(column, row,
                          (row + column) % 9 == 0 ? "-" : std::to_string(2 + (row * column) % 4));
        }
    }
    return table;
}

std::string fileBytes(const marks::StudentTable& table) {
    std::string bytes;
    for (int row = 1; row <= 1001; ++row) {
        for (int column = 0; column <= 7; ++column) {
            bytes += table.GetCell(column, row);
            bytes += "\r\n";
        }
    }
    return bytes;
}

std::vector<std::string> readAndSplit(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::string bytes;
    char buffer[64 * 1024];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    std::vector<std::string> lines;
    lines.reserve(marks::DatabaseFile::kLines);
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::size_t size =
            end > start && bytes[end - 1] == '\r' ? end - 1 - start : end - start;
        lines.emplace_back(bytes, start, size);
    }
    return lines;
}

void plainWrite(const std::filesystem::path& path, const std::string& bytes, bool sync) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            throw std::runtime_error("write failed");
        }
        done += static_cast<std::size_t>(n);
    }
    if (sync) {
        ::fsync(fd);
    }
    ::close(fd);
}

class NoSyncFileOps : public marks::SystemFileOps {
  public:
    int fsync(int) override { return 0; }
};

// The load only moves bytes from the page cache, so its cost is the CPU
// time of this thread, which other work on the machine does not inflate. A
// save waits for the disk, so it is timed by the wall clock.
enum class Timing { Cpu, Wall };

double now(Timing timing) {
    if (timing == Timing::Wall) {
        return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    }
    timespec time{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

template <typename Operation, typename Baseline>
void compare(benchmark::State& state, Timing timing, Operation operation, Baseline baseline) {
    double baselineTotal = 0;
    for (auto _ : state) {
        const double start = now(timing);
        baseline();
        const double middle = now(timing);
        operation();
        const double end = now(timing);
        baselineTotal += middle - start;
        state.SetIterationTime(end - middle);
    }
    state.counters["baseline"] =
        benchmark::Counter(baselineTotal, benchmark::Counter::kAvgIterations);
}

void BM_LoadBase_vs_ReadAndSplit(benchmark::State& state) {
    BenchDirectory directory;
    const auto path = directory / "Data.fmy";
    marks::SaveBase(fullTable(), path, {.confirm = [] { return true; }});
    marks::StudentTable table;
    compare(
        state, Timing::Cpu, [&] { marks::LoadBase(table, path); },
        [&] { benchmark::DoNotOptimize(readAndSplit(path)); });
}

// The same save against a plain write of its bytes, with or without the
// fsync that makes the write durable.
void BM_SaveBase_vs_Write(benchmark::State& state, bool sync) {
    BenchDirectory directory;
    const marks::StudentTable table = fullTable();
    const std::string bytes = fileBytes(table);
    compare(
        state, Timing::Wall,
        [&] { marks::SaveBase(table, directory / "Data.fmy", {.confirm = [] { return true; }}); },
        [&] { plainWrite(directory / "Plain.fmy", bytes, sync); });
}

// The layer's own cost: the save with its fsync taken out, against a plain
// write that has none either.
void BM_SaveWithoutFsync_vs_WriteWithoutFsync(benchmark::State& state) {
    BenchDirectory directory;
    const marks::StudentTable table = fullTable();
    const std::string bytes = fileBytes(table);
    NoSyncFileOps ops;
    const marks::DatabaseFile file(ops);
    compare(
        state, Timing::Cpu,
        [&] { file.save(table, directory / "Data.fmy", {.confirm = [] { return true; }}); },
        [&] { plainWrite(directory / "Plain.fmy", bytes, false); });
}

BENCHMARK(BM_LoadBase_vs_ReadAndSplit)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SaveBase_vs_Write, AndFsync, true)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SaveBase_vs_Write, WithoutFsync, false)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveWithoutFsync_vs_WriteWithoutFsync)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

namespace marks::bench {

std::vector<RatioReporter::Pair> benchmarkRatios() {
    const auto inTurn = [](const char* operation, const char* baseline, const char* benchmark) {
        return RatioReporter::Pair{{operation, benchmark}, {baseline, benchmark, "baseline"}};
    };
    return {
        inTurn("LoadBase", "read and split", "BM_LoadBase_vs_ReadAndSplit"),
        inTurn("SaveBase", "write and fsync", "BM_SaveBase_vs_Write/AndFsync"),
        inTurn("SaveBase", "write without fsync", "BM_SaveBase_vs_Write/WithoutFsync"),
        inTurn("save without fsync", "write without fsync",
               "BM_SaveWithoutFsync_vs_WriteWithoutFsync"),
    };
}

}  // namespace marks::bench
