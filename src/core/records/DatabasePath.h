// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

namespace marks {

// "Data.fmy" in the directory of the running program file. Built afresh on
// every call; the working directory plays no part.
std::filesystem::path DatabasePath();

}  // namespace marks
