/*
 * Checks how errno values become the numeric codes that EInOutError carries. A fixed list of
 * errors must give set codes, several of them shared. The other values below 256 must each give a
 * code of their own, outside the set that already has a meaning.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>

#include "platform/EInOutError.h"
#include "platform/IoErrorCode.h"

namespace marks {
namespace {

TEST(IoErrorCode, NamedSystemErrorsTakeTheTableCodes) {
    const std::pair<int, int> cases[] = {
        {ENOENT, 2}, {ENOTDIR, 3}, {ENAMETOOLONG, 3}, {EMFILE, 4},   {ENFILE, 4},   {EACCES, 5},
        {EPERM, 5},  {EROFS, 5},   {EWOULDBLOCK, 32}, {ENOSPC, 112}, {EDQUOT, 112},
    };
    for (const auto& [error, code] : cases) {
        EXPECT_EQ(IoErrorCode::fromErrno(error), code) << error;
    }
}

TEST(IoErrorCode, EveryOtherErrorHasACodeOfItsOwnShownAsIoError) {
    // Repeats the errors of the test above and has to change together with that table, since the
    // loop expects a unique code for whatever is not listed here.
    const std::set<int> named{ENOENT, ENOTDIR, ENAMETOOLONG, EMFILE, ENFILE, EACCES,
                              EPERM,  EROFS,   EWOULDBLOCK,  ENOSPC, EDQUOT};
    const std::set<int> meaningful{2, 3, 4, 5, 32, 100, 101, 106, 112};
    std::set<int> seen;
    for (int error = 1; error < 256; ++error) {
        if (named.count(error) != 0) {
            continue;
        }
        const int code = IoErrorCode::fromErrno(error);
        EXPECT_EQ(meaningful.count(code), 0u) << error;
        EXPECT_TRUE(seen.insert(code).second) << "two errors share code " << code;
        EXPECT_EQ(EInOutError(code).message(), "I/O error " + std::to_string(code));
    }
    // EIO is 5 on Linux, which is also the code for EACCES and EPERM, so passing the number on
    // unchanged would mix them up.
    EXPECT_EQ(IoErrorCode::fromErrno(EIO), 1005);
}

}  // namespace
}  // namespace marks
