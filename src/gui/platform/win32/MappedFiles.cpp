// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/MappedFiles.h"

namespace marks::gui {

// The Windows loader copies the program into the paging file itself when it
// is started from the network: the program file is marked so at link time.
int MappedFiles::keepRemoteInMemory() {
    return 0;
}

int MappedFiles::keepInMemory(const std::function<bool(const char* path)>&) {
    return 0;
}

bool MappedFiles::isRemote(const char*) {
    return false;
}

}  // namespace marks::gui
