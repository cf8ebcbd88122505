// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cerrno>

namespace marks {

// Runs a system call again for as long as a signal interrupts it (-1 with
// EINTR), as the system asks. RetryingFileOps applies it to every call but
// close(2).
template <typename Call>
auto retryInterrupted(Call call) {
    for (;;) {
        const auto result = call();
        if (result >= 0 || errno != EINTR) {
            return result;
        }
    }
}

}  // namespace marks
