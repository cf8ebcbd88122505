// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace marks::gui {

// The files the process runs from, as the system maps them: the program's
// own and the libraries it has loaded. A page of such a file that the
// system has dropped, or never read, is read again from the file when it is
// next used, and a process whose page cannot be read is killed. When the
// program's folder is on the school's server, the server gone away in the
// middle of a save would take the marks not yet saved with it; so the
// mappings of files on a network share or a FUSE mount are made copies in
// the process's own memory, as the Windows loader does for a program run
// from the network.
class MappedFiles {
  public:
    // Copies the mappings of every file on a network share or a FUSE
    // mount; gives how many it copied. main() calls it before any thread
    // is started, and the program again after it loads a library itself.
    static int keepRemoteInMemory();

    // The same for the files `chosen` picks by path (the tests pick
    // their own).
    static int keepInMemory(const std::function<bool(const char* path)>& chosen);

    // Whether the file is on a filesystem whose pages may not be readable
    // again: a network share's client, or a FUSE mount (smbnetfs, gvfs,
    // sshfs).
    static bool isRemote(const char* path);
};

}  // namespace marks::gui
