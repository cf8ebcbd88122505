// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DecimalSeparator.h"

#include <atomic>

namespace marks {

namespace {

// Relaxed is enough: the value is one byte and is changed only between
// operations, never in the middle of one.
std::atomic<char> separator{'.'};

}  // namespace

char DecimalSeparator::current() noexcept {
    return separator.load(std::memory_order_relaxed);
}

void DecimalSeparator::set(char value) noexcept {
    separator.store(value, std::memory_order_relaxed);
}

void DecimalSeparator::setFromLocaleSymbol(std::string_view symbol) noexcept {
    set(symbol.size() == 1 ? symbol.front() : '.');
}

}  // namespace marks
