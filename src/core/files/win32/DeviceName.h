// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

namespace marks {

// The names Windows keeps for devices in every folder (CON, PRN, AUX, NUL,
// COM1 to COM9, LPT1 to LPT9, CONIN$, CONOUT$), whatever the case, with or
// without an extension and trailing dots or spaces. Opening one opens the
// device, which may wait or never end, so the file layer refuses such a name
// before it opens anything.
class DeviceName {
  public:
    static bool isDevice(const std::filesystem::path& path);
};

}  // namespace marks
