// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace marks {

// Keeps the calling thread in the "C" locale for as long as it lives, for the
// C library's number printing and reading; other threads are not affected.
class ClassicLocaleScope {
  public:
    ClassicLocaleScope();
    ~ClassicLocaleScope();

    ClassicLocaleScope(const ClassicLocaleScope&) = delete;
    ClassicLocaleScope& operator=(const ClassicLocaleScope&) = delete;

  private:
    int previousMode_;
    std::string previous_;
};

}  // namespace marks
