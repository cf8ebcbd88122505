// SPDX-License-Identifier: GPL-3.0-or-later
#include "arithmetic/ClassicLocaleScope.h"

#include <locale.h>

#include <stdexcept>

namespace marks {

ClassicLocaleScope::ClassicLocaleScope()
    : previousMode_(_configthreadlocale(_ENABLE_PER_THREAD_LOCALE)) {
    if (const char* previous = setlocale(LC_ALL, nullptr)) {
        previous_ = previous;
    }
    if (setlocale(LC_ALL, "C") == nullptr) {
        _configthreadlocale(previousMode_);
        throw std::runtime_error("the \"C\" locale is not available");
    }
}

ClassicLocaleScope::~ClassicLocaleScope() {
    if (!previous_.empty()) {
        setlocale(LC_ALL, previous_.c_str());
    }
    _configthreadlocale(previousMode_);
}

}  // namespace marks
