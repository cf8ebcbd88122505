// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>
#include <filesystem>
#include <string>

#include "files/FileOps.h"

namespace marks {

// The mark that one copy of the program is saving a file: `<file>.lock`
// beside it, made with O_CREAT | O_EXCL, which a local file system and an
// SMB server alike make atomic between all who reach the folder, and naming
// its holder (the machine, the boot, the process and its start, the user).
// It lives from construction until it goes.
//
// A lock already there stops the save with 32, unless it is known to be
// left over: one of this machine's boot whose process has ended (or is this
// one), or one that has stood unchanged for kStaleAfter by the folder's own
// clock (the time a file made there a moment ago was given), since another
// machine's processes cannot be asked. Such a lock is moved aside, checked
// to be the one judged, and removed, so that of two copies that judge it at
// once only one takes its place.
class SaveLock {
  public:
    // A save takes well under a second, also over a slow network.
    static constexpr std::time_t kStaleAfter = 60;

    // `folderNow` is the folder's time: a file's modification time just
    // after it was made there. Throws EInOutError: 32 held by another copy,
    // or what making the file gives (5 read-only folder, ...).
    SaveLock(FileOps& ops, const std::filesystem::path& target, const struct timespec& folderNow);
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;
    ~SaveLock();

    // The lock's file name for a file.
    static std::filesystem::path lockName(const std::filesystem::path& target);
    // What this process writes into a lock file.
    static std::string holderText();

  private:
    // True when the lock was made; false when one is there.
    bool create();
    // True when the lock there was stale and is gone now.
    bool breakStale(const struct timespec& folderNow);
    static bool isStale(const std::string& text, const struct stat& status,
                        const struct timespec& folderNow);

    FileOps& ops_;
    std::filesystem::path name_;
    bool held_ = false;
};

}  // namespace marks
