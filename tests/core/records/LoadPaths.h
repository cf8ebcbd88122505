// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>

#include "files/KnownContents.h"
#include "files/SystemFileOps.h"
#include "records/DatabaseFile.h"

namespace marks::test {

// A load on its own, or as the window runs it: with the record of what it
// read beside it, which must change nothing of what the load sets or throws.
enum class LoadPath { Plain, WithRecord };

inline std::string nameOf(LoadPath path) {
    return path == LoadPath::Plain ? "Plain" : "WithRecord";
}

// What `seen` tells of the file at `path` as it is now.
inline KnownContents::Change changeOf(const KnownContents& seen,
                                      const std::filesystem::path& path) {
    SystemFileOps ops;
    return seen.changeAt(ops, path, DatabaseFile::blankFile());
}

}  // namespace marks::test
