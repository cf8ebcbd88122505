// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace marks {

// A failed Win32 call as EInOutError, with the system's own error code: the
// codes are the ones the messages are written for, so nothing is mapped.
class SystemError {
  public:
    [[noreturn]] static void raise(unsigned long code);
    // The calling thread's last error.
    [[noreturn]] static void raiseLast();
};

}  // namespace marks
