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

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" QFunctionPointer (*qt_windowsNewerFunctionLookup)(const wchar_t* library,
                                                             const char* function);

namespace {

// What every start of the windows plugin looks up: the pointer input, the
// DPI awareness (refused both, it falls back on SetProcessDPIAware) and the
// screen's DPI (refused, it reads the screen's device context).
constexpr const char* kAskedAtStart[] = {"GetPointerType", "SetProcessDpiAwarenessContext",
                                         "SetProcessDpiAwareness", "GetDpiForMonitor"};

std::atomic<unsigned> refusedAtStart{0};

QFunctionPointer findNothing(const wchar_t*, const char* function) {
    for (std::size_t i = 0; i < std::size(kAskedAtStart); ++i) {
        if (std::strcmp(function, kAskedAtStart[i]) == 0) {
            refusedAtStart |= 1U << i;
        }
    }
    return nullptr;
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
        for (std::size_t i = 0; i < std::size(kAskedAtStart); ++i) {
            if ((refusedAtStart & (1U << i)) == 0) {
                std::fprintf(stderr, "FAIL: Qt never looked up %s\n", kAskedAtStart[i]);
                std::_Exit(1);
            }
        }
    }
};

// Made before Qt's windows plugin starts, which is after main() begins.
const WithoutNewerWindows withoutNewerWindows;

}  // namespace
