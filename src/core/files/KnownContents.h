// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "files/TextFileReader.h"

namespace marks {

// What one copy of the program last found in a file or put there: its bytes,
// or that there was no file, or nothing at all when it never read the file
// whole. A save asks it whether someone else has saved the file since.
class KnownContents {
  public:
    // Nothing known, so nothing can be told: as after a failed first load.
    KnownContents() = default;

    static KnownContents absent();
    static KnownContents of(std::string bytes);
    // The rest of the file that `reader` reads; nothing known when it holds
    // more than `limit` bytes.
    static KnownContents rest(TextFileReader& reader, std::size_t limit);

    // True when the file at `path` holds what this copy has not seen: other
    // bytes than the known ones, or any file where there was none. A file
    // that is gone is no one's newer table, and nothing known tells nothing:
    // both false. Reads the file only when something is known; throws
    // EInOutError as the reader does, a missing file aside.
    bool replacedAt(FileOps& ops, const std::filesystem::path& path) const;

    std::size_t size() const noexcept { return bytes_.size(); }

  private:
    enum class State { Unknown, Absent, Bytes };

    State state_ = State::Unknown;
    std::string bytes_;
};

}  // namespace marks
