// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/EInOutError.h"

#include <gtest/gtest.h>

namespace marks {
namespace {

// Pins the text EInOutError gives for a numeric code: seven of the codes have wording of their
// own, while 32 and 112 show the fallback of "I/O error" and the number.
TEST(EInOutError, MessagesFollowTheCode) {
    const std::pair<int, const char*> cases[] = {{2, "File not found"},
                                                 {3, "Invalid filename"},
                                                 {4, "Too many open files"},
                                                 {5, "File access denied"},
                                                 {100, "Read beyond end of file"},
                                                 {101, "Disk full"},
                                                 {106, "Invalid numeric input"},
                                                 {32, "I/O error 32"},
                                                 {112, "I/O error 112"}};
    for (const auto& [code, message] : cases) {
        const EInOutError error(code);
        EXPECT_EQ(error.code(), code);
        // The code is streamed out because the loop goes on after a mismatch and the text alone
        // may not identify the pair.
        EXPECT_EQ(error.message(), message) << code;
    }
}

}  // namespace
}  // namespace marks
