// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include "files/KnownContents.h"

namespace marks {

// What a save asks and what it keeps beside writing the table. The defaults
// ask nothing and keep nothing. Every member has an initializer, so that a
// caller names only the ones it sets ({.seen = &seen}) without a warning.
struct SaveOptions {
    // Asked once the table is known to be savable, before any file is
    // touched; the save goes no further unless it answers true. Without
    // one, nothing is asked.
    std::function<bool()> confirm{};
    // What this copy of the program last loaded or saved; without it a save
    // neither compares nor records.
    KnownContents* seen = nullptr;
    // Asked, with which change it is, when the file holds what `seen` has
    // not seen; the file stays unless it answers true. Without one it stays.
    std::function<bool(KnownContents::Change)> replace{};
};

}  // namespace marks
