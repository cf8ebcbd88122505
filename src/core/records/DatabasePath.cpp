// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/DatabasePath.h"

#include "files/ProgramFile.h"

namespace marks {

// Swaps the program file's name for the database's, keeping the directory.
std::filesystem::path DatabasePath() {
    return ProgramFile::path().parent_path() / "Data.fmy";
}

}  // namespace marks
