// SPDX-License-Identifier: GPL-3.0-or-later
// Linked into every window test of the Windows build. With
// MARKS_TEST_WITHOUT_NEWER_WINDOWS set, Qt finds none of the functions newer
// than Windows 7 it looks up (the hook of scripts/patches/qt6-base-windows7.patch),
// from before main() on, so that the test runs as on Windows 7: system DPI,
// mouse input, the condition-variable waits. At exit the run must have been
// refused what a start asks for, or it fails: a run that took the newer
// paths proves nothing. (The awareness itself cannot be held to Windows
// 7's under Wine, which starts every process per-monitor aware already.)
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <vector>

extern "C" QFunctionPointer (*qt_windowsNewerFunctionLookup)(const wchar_t* library,
                                                             const char* function);

namespace {

// What every start of the windows plugin looks up: the pointer input, the
// DPI awareness (refused both, it falls back on SetProcessDPIAware) and the
// screen's DPI (refused, it reads the screen's device context). A test
// names more in MARKS_TEST_REFUSED, separated by commas.
constexpr const char* kAskedAtStart[] = {"GetPointerType", "SetProcessDpiAwarenessContext",
                                         "SetProcessDpiAwareness", "GetDpiForMonitor"};

std::mutex refusedLock;
std::set<std::string> refused;

QFunctionPointer findNothing(const wchar_t*, const char* function) {
    const std::lock_guard<std::mutex> hold(refusedLock);
    refused.insert(function);
    return nullptr;
}

std::vector<std::string> expectedRefusals() {
    std::vector<std::string> names(std::begin(kAskedAtStart), std::end(kAskedAtStart));
    if (const char* more = std::getenv("MARKS_TEST_REFUSED")) {
        std::string list = more;
        for (std::size_t start = 0; start <= list.size();) {
            const std::size_t end = std::min(list.find(',', start), list.size());
            if (end > start) {
                names.push_back(list.substr(start, end - start));
            }
            start = end + 1;
        }
    }
    return names;
}

struct WithoutNewerWindows {
    bool active = std::getenv("MARKS_TEST_WITHOUT_NEWER_WINDOWS") != nullptr;

    WithoutNewerWindows() {
        if (active) {
            qt_windowsNewerFunctionLookup = findNothing;
        }
    }

    ~WithoutNewerWindows() {
        if (!active) {
            return;
        }
        const std::lock_guard<std::mutex> hold(refusedLock);
        for (const std::string& name : expectedRefusals()) {
            if (refused.count(name) == 0) {
                std::fprintf(stderr, "FAIL: Qt never looked up %s\n", name.c_str());
                std::_Exit(1);
            }
        }
    }
};

// Made before Qt's windows plugin starts, which is after main() begins.
const WithoutNewerWindows withoutNewerWindows;

}  // namespace
