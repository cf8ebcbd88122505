// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include "files/EInOutError.h"

namespace marks {

// How an operation run in a child process ended.
struct ChildEnd {
    static constexpr int kNotStarted = 77;  // `enter` refused
    static constexpr int kOtherFailure = 78;
    static constexpr int kHung = -1;  // the alarm ended it

    // The EInOutError code it ended with (0 when it went through), or one of
    // the constants above.
    int code = kOtherFailure;
};

// Runs `operation` in a forked child, so that a test may change the child's
// rights or let an alarm end it when it blocks. `enter` runs first in the
// child; when it gives false, the operation is not run.
inline ChildEnd runInChild(const std::function<bool()>& enter,
                           const std::function<void()>& operation, unsigned alarmSeconds = 0) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (!enter()) {
            ::_exit(ChildEnd::kNotStarted);
        }
        ::alarm(alarmSeconds);
        int code = 0;
        try {
            operation();
        } catch (const EInOutError& error) {
            code = error.code();
        } catch (...) {
            code = ChildEnd::kOtherFailure;
        }
        ::_exit(code);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) {
        return {};
    }
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) {
        return {ChildEnd::kHung};
    }
    return {WIFEXITED(status) ? WEXITSTATUS(status) : ChildEnd::kOtherFailure};
}

}  // namespace marks
