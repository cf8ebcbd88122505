// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows program's start, from creating its process to its first painted
// window, and its peak working set once that window stands, against a bare Qt
// window built with the same Qt (bare_window.exe), both started in turn in
// each round, in alternating order. Each is started in the folder given, as
// a user's copy would be. Prints each side's median and their ratios; the
// ratios are what to compare across machines and runs.
// Usage: start_up_under_wine.exe PROGRAM BARE_PROGRAM ROUNDS
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
    double seconds = 0;
    double peakMegabytes = 0;
};

struct Search {
    DWORD process;
    bool painted;
};

// A visible top-level window of the process whose update region is empty:
// it has been shown and its first paint has been handled.
BOOL CALLBACK findPainted(HWND window, LPARAM parameter) {
    auto& search = *reinterpret_cast<Search*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search.process && IsWindowVisible(window) &&
        GetUpdateRect(window, nullptr, FALSE) == FALSE) {
        search.painted = true;
        return FALSE;
    }
    return TRUE;
}

bool startOnce(const std::wstring& program, Sample& sample) {
    std::wstring folder = program.substr(0, program.find_last_of(L"\\/"));
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const auto start = Clock::now();
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &process)) {
        std::fwprintf(stderr, L"cannot start %ls (%lu)\n", program.c_str(), GetLastError());
        return false;
    }
    Search search{process.dwProcessId, false};
    bool ended = false;
    while (!search.painted && !ended) {
        EnumWindows(findPainted, reinterpret_cast<LPARAM>(&search));
        if (!search.painted) {
            ended = WaitForSingleObject(process.hProcess, 1) == WAIT_OBJECT_0;
        }
        if (Clock::now() - start > std::chrono::seconds(60)) {
            break;
        }
    }
    sample.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // What it holds once its window stands and the table is loaded.
    Sleep(500);
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(process.hProcess, &counters, sizeof counters);
    sample.peakMegabytes = static_cast<double>(counters.PeakWorkingSetSize) / (1024.0 * 1024.0);
    TerminateProcess(process.hProcess, 0);
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (!search.painted) {
        std::fwprintf(stderr, L"%ls showed no painted window\n", program.c_str());
    }
    return search.painted;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
    if (argc != 4) {
        std::fwprintf(stderr, L"usage: start_up_under_wine PROGRAM BARE_PROGRAM ROUNDS\n");
        return 2;
    }
    const std::wstring programs[2] = {argv[1], argv[2]};
    const int rounds = std::max(1, _wtoi(argv[3]));
    std::vector<double> seconds[2];
    std::vector<double> peaks[2];
    for (int round = 0; round < rounds; ++round) {
        for (int turn = 0; turn < 2; ++turn) {
            const int which = (round + turn) % 2;
            Sample sample;
            if (!startOnce(programs[which], sample)) {
                return 1;
            }
            seconds[which].push_back(sample.seconds);
            peaks[which].push_back(sample.peakMegabytes);
        }
    }
    const double programTime = median(seconds[0]);
    const double bareTime = median(seconds[1]);
    const double programPeak = median(peaks[0]);
    const double barePeak = median(peaks[1]);
    std::printf("start to first painted window: program %.3f s, bare window %.3f s, ratio %.2f\n",
                programTime, bareTime, programTime / bareTime);
    std::printf("peak working set: program %.1f MB, bare window %.1f MB, ratio %.2f\n", programPeak,
                barePeak, programPeak / barePeak);
    return 0;
}
