// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#ifdef _WIN32
#include "arithmetic/win32/ClassicLocaleScope.h"
#else

#include <locale.h>

namespace marks {

// While alive, the calling thread converts numbers under the "C" locale,
// whatever locale the process has been given (Qt sets it from the
// environment); the previous locale of the thread comes back at the end.
class ClassicLocaleScope {
  public:
    ClassicLocaleScope();
    ~ClassicLocaleScope();

    ClassicLocaleScope(const ClassicLocaleScope&) = delete;
    ClassicLocaleScope& operator=(const ClassicLocaleScope&) = delete;

    // For the C library's *_l functions.
    locale_t handle() const noexcept { return classic_; }

  private:
    locale_t classic_;
    locale_t previous_ = nullptr;
};

}  // namespace marks

#endif
