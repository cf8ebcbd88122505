// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start, from starting its process to its first painted window
// on the screen, against a bare Qt window with an item table of the same
// shape and five buttons (bare_window) started the same way. Both run in
// turn in each iteration, in alternating order, on the offscreen platform
// unless QT_QPA_PLATFORM names another; the bare window's time goes to the
// "bare" counter. FirstPaintProbe, preloaded into both, tells when. Each
// one's peak resident memory, as the system counts it when the process has
// ended, goes to "memory" and "bare memory".
//
// With MARKS_PORTABLE_PROGRAM naming the portable build's program, its start
// against this build's, likewise, on X11 (DISPLAY): the portable program's Qt
// is linked in, so FirstPutProbe, which stands in front of the X library's
// image calls the first painted window goes through, tells for both.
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
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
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
    // Each program as NAME/marks or NAME, with the sample table beside it.
    explicit StartDirectory(const std::vector<std::pair<std::string, std::string>>& programs) {
        std::string pattern = (fs::temp_directory_path() / "marks-start-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        path_ = pattern;
        for (const auto& [source, name] : programs) {
            const fs::path target = path_ / name;
            fs::create_directories(target.parent_path());
            fs::copy_file(source, target);
            const fs::path table = target.parent_path() / "Data.fmy";
            if (!fs::exists(table)) {
                fs::copy_file(MARKS_SAMPLE_DATABASE, table);
            }
        }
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

// The caller's environment with the probe preloaded, on PLATFORM where it
// names none (or always, with force).
std::vector<std::string> childEnvironment(const char* probe, const char* platform, bool force) {
    std::vector<std::string> variables;
    bool named = false;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable(*entry);
        if (variable.starts_with("LD_PRELOAD=") ||
            (force && variable.starts_with("QT_QPA_PLATFORM="))) {
            continue;
        }
        named = named || variable.starts_with("QT_QPA_PLATFORM=");
        variables.push_back(variable);
    }
    if (!named) {
        variables.push_back(std::string("QT_QPA_PLATFORM=") + platform);
    }
    variables.push_back(std::string("LD_PRELOAD=") + probe);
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
Start startToFirstPaint(const std::string& program, const std::vector<std::string>& environment) {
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

// PROGRAM against BASELINE, started in turn, in alternating order; the
// baseline's time and both peaks go to counters named by PREFIX.
void startInTurns(benchmark::State& state, const std::string& program, const std::string& baseline,
                  const std::vector<std::string>& environment, const std::string& prefix) {
    Start baselineTotal;
    Start programTotal;
    bool programFirst = false;
    for (auto _ : state) {
        Start programStart;
        Start baselineStart;
        try {
            if (programFirst) {
                programStart = startToFirstPaint(program, environment);
                baselineStart = startToFirstPaint(baseline, environment);
            } else {
                baselineStart = startToFirstPaint(baseline, environment);
                programStart = startToFirstPaint(program, environment);
            }
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            break;
        }
        programFirst = !programFirst;
        state.SetIterationTime(programStart.seconds);
        baselineTotal.seconds += baselineStart.seconds;
        baselineTotal.peakBytes += baselineStart.peakBytes;
        programTotal.peakBytes += programStart.peakBytes;
    }
    using benchmark::Counter;
    state.counters[prefix] = Counter(baselineTotal.seconds, Counter::kAvgIterations);
    state.counters["memory"] =
        Counter(programTotal.peakBytes, Counter::kAvgIterations, Counter::kIs1024);
    state.counters[prefix + " memory"] =
        Counter(baselineTotal.peakBytes, Counter::kAvgIterations, Counter::kIs1024);
}

void startUpOverBareWindow(benchmark::State& state) {
    const StartDirectory directory({{MARKS_PROGRAM, "marks"}, {MARKS_BARE_WINDOW, "bare_window"}});
    static const std::vector<std::string> environment =
        childEnvironment(MARKS_FIRST_PAINT_PROBE, "offscreen", false);
    startInTurns(state, directory / "marks", directory / "bare_window", environment, "bare");
}
BENCHMARK(startUpOverBareWindow)->UseManualTime()->MinTime(5.0)->Unit(benchmark::kMillisecond);

void portableStartUpOverOrdinary(benchmark::State& state, const std::string& portable) {
    const StartDirectory directory(
        {{portable, "portable/marks"}, {MARKS_PROGRAM, "ordinary/marks"}});
    static const std::vector<std::string> environment =
        childEnvironment(MARKS_FIRST_PUT_PROBE, "xcb", true);
    startInTurns(state, directory / "portable/marks", directory / "ordinary/marks", environment,
                 "ordinary");
}

// Only where the portable program is named.
const bool kPortableRegistered = [] {
    const char* portable = std::getenv("MARKS_PORTABLE_PROGRAM");
    if (portable != nullptr && *portable != '\0') {
        benchmark::RegisterBenchmark("portableStartUpOverOrdinary", portableStartUpOverOrdinary,
                                     std::string(portable))
            ->UseManualTime()
            ->MinTime(5.0)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace

namespace marks::bench {

std::vector<RatioReporter::Pair> benchmarkRatios() {
    return {
        {{"start-up to the first painted window", "startUpOverBareWindow"},
         {"a bare window's in turn", "startUpOverBareWindow", "bare"}},
        {{"peak memory until then", "startUpOverBareWindow", "memory"},
         {"a bare window's", "startUpOverBareWindow", "bare memory"}},
        {{"the portable program's start on X11", "portableStartUpOverOrdinary"},
         {"this build's in turn", "portableStartUpOverOrdinary", "ordinary"}},
        {{"its peak memory until then", "portableStartUpOverOrdinary", "memory"},
         {"this build's", "portableStartUpOverOrdinary", "ordinary memory"}},
    };
}

}  // namespace marks::bench
