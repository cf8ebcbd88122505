// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start, from starting its process to its first painted window
// on the screen, against a bare Qt window with an item table of the same
// shape and five buttons (bare_window) started the same way. Both run in
// turn in each iteration, in alternating order, on the offscreen platform
// unless QT_QPA_PLATFORM names another; the bare window's time goes to the
// "bare" counter. FirstPaintProbe, preloaded into both, tells when. Each
// one's peak resident memory, as the system counts it when the process has
// ended, goes to "memory" and "bare memory".
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "RatioReporter.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kReportFd = 3;
constexpr int kPatienceMs = 60000;

// The program keeps its database beside its own file, so it runs from a
// directory of its own with the sample database, as a user's copy would.
class StartDirectory {
  public:
    StartDirectory() {
        std::string pattern = (fs::temp_directory_path() / "marks-start-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        path_ = pattern;
        fs::copy_file(MARKS_PROGRAM, path_ / "marks");
        fs::copy_file(MARKS_SAMPLE_DATABASE, path_ / "Data.fmy");
        fs::copy_file(MARKS_BARE_WINDOW, path_ / "bare_window");
    }
    StartDirectory(const StartDirectory&) = delete;
    StartDirectory& operator=(const StartDirectory&) = delete;
    ~StartDirectory() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    std::string operator/(const char* name) const { return (path_ / name).string(); }

  private:
    fs::path path_;
};

std::vector<std::string> childEnvironment() {
    std::vector<std::string> variables;
    bool platform = false;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable(*entry);
        if (variable.starts_with("LD_PRELOAD=")) {
            continue;
        }
        platform = platform || variable.starts_with("QT_QPA_PLATFORM=");
        variables.push_back(variable);
    }
    if (!platform) {
        variables.emplace_back("QT_QPA_PLATFORM=offscreen");
    }
    variables.emplace_back("LD_PRELOAD=" MARKS_FIRST_PAINT_PROBE);
    return variables;
}

class Pipe {
  public:
    Pipe() {
        if (::pipe2(ends_, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe failed");
        }
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    ~Pipe() {
        closeWriteEnd();
        ::close(ends_[0]);
    }
    int readEnd() const { return ends_[0]; }
    int writeEnd() const { return ends_[1]; }
    void closeWriteEnd() {
        if (ends_[1] >= 0) {
            ::close(ends_[1]);
            ends_[1] = -1;
        }
    }

  private:
    int ends_[2] = {-1, -1};
};

struct Start {
    double seconds = 0;
    double peakBytes = 0;
};

// Starts the program and waits for the probe's line; the seconds between,
// and the most memory the program held until it ended there.
Start startToFirstPaint(const std::string& program) {
    static const std::vector<std::string> environment = childEnvironment();
    std::vector<char*> envp;
    for (const std::string& variable : environment) {
        envp.push_back(const_cast<char*>(variable.c_str()));
    }
    envp.push_back(nullptr);
    std::string name = program;
    char* argv[] = {name.data(), nullptr};

    Pipe report;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, report.writeEnd(), kReportFd);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    const auto start = Clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        throw std::runtime_error("cannot start " + program);
    }
    report.closeWriteEnd();

    pollfd waiting{report.readEnd(), POLLIN, 0};
    char line[16] = {};
    ssize_t got = -1;
    if (::poll(&waiting, 1, kPatienceMs) == 1) {
        got = ::read(report.readEnd(), line, sizeof line);
    }
    const auto painted = Clock::now();
    if (got <= 0) {
        ::kill(child, SIGKILL);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    if (got <= 0 || std::string(line, static_cast<std::size_t>(got)) != "painted\n") {
        throw std::runtime_error(program + " showed no painted window");
    }
    // Linux counts the peak in kibibytes.
    return {std::chrono::duration<double>(painted - start).count(),
            static_cast<double>(usage.ru_maxrss) * 1024};
}

void startUpOverBareWindow(benchmark::State& state) {
    const StartDirectory directory;
    const std::string program = directory / "marks";
    const std::string bare = directory / "bare_window";
    Start bareTotal;
    Start programTotal;
    bool programFirst = false;
    for (auto _ : state) {
        Start programStart;
        Start bareStart;
        try {
            if (programFirst) {
                programStart = startToFirstPaint(program);
                bareStart = startToFirstPaint(bare);
            } else {
                bareStart = startToFirstPaint(bare);
                programStart = startToFirstPaint(program);
            }
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            break;
        }
        programFirst = !programFirst;
        state.SetIterationTime(programStart.seconds);
        bareTotal.seconds += bareStart.seconds;
        bareTotal.peakBytes += bareStart.peakBytes;
        programTotal.peakBytes += programStart.peakBytes;
    }
    using benchmark::Counter;
    state.counters["bare"] = Counter(bareTotal.seconds, Counter::kAvgIterations);
    state.counters["memory"] =
        Counter(programTotal.peakBytes, Counter::kAvgIterations, Counter::kIs1024);
    state.counters["bare memory"] =
        Counter(bareTotal.peakBytes, Counter::kAvgIterations, Counter::kIs1024);
}
BENCHMARK(startUpOverBareWindow)->UseManualTime()->MinTime(5.0)->Unit(benchmark::kMillisecond);

}  // namespace

namespace marks::bench {

std::vector<RatioReporter::Pair> benchmarkRatios() {
    return {
        {{"start-up to the first painted window", "startUpOverBareWindow"},
         {"a bare window's in turn", "startUpOverBareWindow", "bare"}},
        {{"peak memory until then", "startUpOverBareWindow", "memory"},
         {"a bare window's", "startUpOverBareWindow", "bare memory"}},
    };
}

}  // namespace marks::bench
