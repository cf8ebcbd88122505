// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/win32/SystemError.h"

#include <windows.h>

#include "files/EInOutError.h"

namespace marks {

void SystemError::raise(unsigned long code) {
    throw EInOutError(static_cast<int>(code));
}

void SystemError::raiseLast() {
    raise(::GetLastError());
}

}  // namespace marks
