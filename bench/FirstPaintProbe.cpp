// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded (LD_PRELOAD) into a program that the start-up benchmark starts:
// when the program first puts a painted window on the screen, a line on file
// descriptor 3 says so and the program ends there. The widgets library hands
// every painted window to QBackingStore::flush, which this stands in front of.
#include <dlfcn.h>
#include <unistd.h>

namespace {

#define MARKS_FLUSH_SYMBOL "_ZN13QBackingStore5flushERK7QRegionP7QWindowRK6QPoint"

using Flush = void (*)(void*, const void*, void*, const void*);

}  // namespace

// QBackingStore::flush(const QRegion&, QWindow*, const QPoint&)
extern "C" void marksFirstPaintFlush(void* store, const void* region, void* window,
                                     const void* offset) __asm__(MARKS_FLUSH_SYMBOL);

extern "C" void marksFirstPaintFlush(void* store, const void* region, void* window,
                                     const void* offset) {
    const auto flush = reinterpret_cast<Flush>(dlsym(RTLD_NEXT, MARKS_FLUSH_SYMBOL));
    if (flush != nullptr) {
        flush(store, region, window, offset);
    }
    static const char kLine[] = "painted\n";
    const bool told = write(3, kLine, sizeof kLine - 1) == sizeof kLine - 1;
    _exit(told && flush != nullptr ? 0 : 1);
}
