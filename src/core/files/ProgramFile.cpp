// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/ProgramFile.h"

#include <limits.h>
#include <stdlib.h>

#include <cerrno>
#include <memory>

#include "files/IoErrorCode.h"

namespace marks {

std::filesystem::path ProgramFile::path() {
    const std::unique_ptr<char, decltype(&::free)> real(::realpath("/proc/self/exe", nullptr),
                                                        &::free);
    if (!real) {
        IoErrorCode::raise(errno);
    }
    return std::filesystem::path(real.get());
}

}  // namespace marks
