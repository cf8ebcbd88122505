// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>

#include "files/EInOutError.h"
#include "files/IoErrorCode.h"

namespace marks {
namespace {

// Checks the path from a system errno through IoErrorCode::fromErrno to the message EInOutError
// shows. One table drives both tests: the parameterised one checks each listed errno, and the
// sweep reads the same table to know which errnos to pass over. Adding an entry therefore moves
// that errno from the second test to the first.
struct Mapping {
    int error;
    int code;
    const char* message;
};

// Every system error the file layer names, with the code and the message
// the user sees.
const Mapping kMappings[] = {
    {ENOENT, 2, "File not found"},
    {ENOTDIR, 3, "Invalid filename"},
    {ENAMETOOLONG, 3, "Invalid filename"},
    {ELOOP, 3, "Invalid filename"},
    {EMFILE, 4, "Too many open files"},
    {ENFILE, 4, "Too many open files"},
    {EACCES, 5, "File access denied"},
    {EPERM, 5, "File access denied"},
    {EROFS, 5, "File access denied"},
    {EISDIR, 5, "File access denied"},
    {ENXIO, 5, "File access denied"},
    {ENODEV, 5, "File access denied"},
    {EBADF, 6, "I/O error 6"},
    {ENOMEM, 8, "I/O error 8"},
    {EXDEV, 17, "I/O error 17"},
    {EWOULDBLOCK, 32, "I/O error 32"},
    {EBUSY, 32, "I/O error 32"},
    {ETXTBSY, 32, "I/O error 32"},
    {ENOLCK, 33, "I/O error 33"},
    {EOPNOTSUPP, 50, "I/O error 50"},
    {ESTALE, 59, "I/O error 59"},
    {ETIMEDOUT, 59, "I/O error 59"},
    {ECONNRESET, 59, "I/O error 59"},
    {ENOTCONN, 59, "I/O error 59"},
    {EHOSTDOWN, 59, "I/O error 59"},
    {EHOSTUNREACH, 59, "I/O error 59"},
    {EEXIST, 80, "I/O error 80"},
    {EINVAL, 87, "I/O error 87"},
    {ENOSPC, 112, "I/O error 112"},
    {EDQUOT, 112, "I/O error 112"},
    {EFBIG, 112, "I/O error 112"},
    {EIO, 1117, "I/O error 1117"},
    {EUCLEAN, 1117, "I/O error 1117"},
    {EMLINK, 1142, "I/O error 1142"},
};

class NamedError : public testing::TestWithParam<Mapping> {};

TEST_P(NamedError, TakesThePlatformCodeAndMessage) {
    const Mapping& mapping = GetParam();
    const int code = IoErrorCode::fromErrno(mapping.error);
    EXPECT_EQ(code, mapping.code);
    EXPECT_EQ(EInOutError(code).message(), mapping.message);
}

// The errno number is the test's suffix, so an errno may stand in the table only once: GoogleTest
// refuses duplicate names.
INSTANTIATE_TEST_SUITE_P(Errors, NamedError, testing::ValuesIn(kMappings),
                         [](const auto& info) { return std::to_string(info.param.error); });

TEST(IoErrorCode, EveryOtherErrorHasACodeOfItsOwnShownAsIoError) {
    std::set<int> named;
    std::set<int> namedCodes;
    for (const Mapping& mapping : kMappings) {
        named.insert(mapping.error);
        namedCodes.insert(mapping.code);
    }
    // Codes that an unlisted errno must not land on. The table holds no 100, 101 or 106, so
    // namedCodes alone would let those through.
    const std::set<int> meaningful{2, 3, 4, 5, 32, 100, 101, 106, 112};
    std::set<int> seen;
    // The range is walked number by number, so a value without an errno name needs a code of its
    // own too.
    for (int error = 1; error <= EHWPOISON; ++error) {  // the highest errno
        if (named.count(error) != 0) {
            continue;
        }
        const int code = IoErrorCode::fromErrno(error);
        EXPECT_EQ(meaningful.count(code), 0u) << error;
        EXPECT_EQ(namedCodes.count(code), 0u) << error << " shares a named error's code";
        // insert reports false in second when the code is already there, which means an earlier
        // errno of this sweep took it.
        EXPECT_TRUE(seen.insert(code).second) << "two errors share code " << code;
        EXPECT_EQ(EInOutError(code).message(), "I/O error " + std::to_string(code));
    }
}

}  // namespace
}  // namespace marks
