// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "files/FileOps.h"

namespace marks {

// What one copy of the program last found in a file or put there: its bytes,
// or that there was no file; or that it has not read what the file holds;
// or, when the bytes were too many to keep, that it cannot tell. A save asks
// it whether the file holds what this copy has not seen.
class KnownContents {
  public:
    // Bytes are kept up to this many: a class list takes well under a
    // megabyte. Past it the record tells nothing, and a save over such a
    // file asks nothing new.
    static constexpr std::size_t kMostKept = 16 << 20;

    // What a save would replace that this copy has not seen.
    enum class Change {
        None,    // what it has seen, no file, or nothing that can be told
        Newer,   // someone else has saved the file since
        Unread,  // a table this copy has not read
    };

    // Nothing read: the copy never loaded, or its last load failed.
    KnownContents() = default;

    static KnownContents absent();
    // A record of the bytes that add() is given next, as a file is read or
    // written.
    static KnownContents recording();

    // Appends to a record: past kMostKept, or when memory runs out, the
    // bytes are let go and the record can tell nothing. False when it wants
    // no more bytes; it never throws, so that keeping it changes nothing of
    // the reading or writing it follows.
    bool add(std::string_view bytes) noexcept;
    // The bytes could not all be taken: nothing can be told.
    void forget() noexcept;

    // What the file at `path` now holds that this copy has not seen: other
    // bytes than the known ones, or any file where there was none; or, when
    // this copy has read nothing, a file that holds a table. A file that
    // is gone or cannot be read tells nothing: None. `blank` is what the
    // empty table is written as (see there). Never throws EInOutError.
    Change changeAt(FileOps& ops, const std::filesystem::path& path, std::string_view blank) const;

    std::size_t size() const noexcept { return bytes_.size(); }

  private:
    enum class State { Unread, Absent, Bytes, Untold };

    Change unreadChangeAt(FileOps& ops, const std::filesystem::path& path,
                          std::string_view blank) const;

    State state_ = State::Unread;
    std::string bytes_;
};

}  // namespace marks
