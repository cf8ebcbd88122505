// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DecimalSeparator.h"

namespace marks {

// Sets the process-wide separator for one test and puts the old one back.
class ScopedDecimalSeparator {
  public:
    explicit ScopedDecimalSeparator(char separator) : previous_(DecimalSeparator::current()) {
        DecimalSeparator::set(separator);
    }
    ~ScopedDecimalSeparator() { DecimalSeparator::set(previous_); }

    ScopedDecimalSeparator(const ScopedDecimalSeparator&) = delete;
    ScopedDecimalSeparator& operator=(const ScopedDecimalSeparator&) = delete;

  private:
    char previous_;
};

}  // namespace marks
