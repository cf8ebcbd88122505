// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

namespace marks {

// The running program file, as the system knows it: its real path, whatever
// the working directory or the name it was started by.
class ProgramFile {
  public:
    // Throws EInOutError when the system cannot tell.
    static std::filesystem::path path();
};

}  // namespace marks
