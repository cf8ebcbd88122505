// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/KnownContents.h"

#include <new>
#include <optional>

#include "files/EInOutError.h"
#include "files/TextFileReader.h"

namespace marks {

KnownContents KnownContents::absent() {
    KnownContents known;
    known.state_ = State::Absent;
    return known;
}

KnownContents KnownContents::recording() {
    KnownContents known;
    known.state_ = State::Bytes;
    return known;
}

bool KnownContents::add(std::string_view bytes) noexcept {
    if (state_ != State::Bytes) {
        return false;
    }
    if (bytes.size() > kMostKept - bytes_.size()) {
        forget();
        return false;
    }
    try {
        bytes_.append(bytes);
    } catch (const std::bad_alloc&) {
        forget();
        return false;
    }
    return true;
}

void KnownContents::forget() noexcept {
    state_ = State::Untold;
    std::string().swap(bytes_);
}

KnownContents::Change KnownContents::changeAt(FileOps& ops, const std::filesystem::path& path,
                                              std::string_view blank) const {
    try {
        switch (state_) {
            case State::Untold:
                return Change::None;
            case State::Unread:
                return unreadChangeAt(ops, path, blank);
            case State::Absent: {
                TextFileReader reader(ops, path);
                return Change::Newer;
            }
            case State::Bytes: {
                TextFileReader reader(ops, path);
                // A longer file is told without reading it all.
                const std::optional<std::string> now = reader.readRest(bytes_.size());
                return now == bytes_ ? Change::None : Change::Newer;
            }
        }
    } catch (const EInOutError&) {
        // Gone, or not to be read by this user, who may still write it.
    }
    return Change::None;
}

KnownContents::Change KnownContents::unreadChangeAt(FileOps& ops, const std::filesystem::path& path,
                                                    std::string_view blank) const {
    // "Holds a table" is told from the bytes alone: anything but an empty
    // file or the empty table as a save writes it. Both load as the empty
    // table, so replacing them loses nothing; any other file may hold cells
    // this copy has never shown, such as the table that a load failing on a
    // passing fault left unread. A rarer file that also loads as the empty
    // table (LF line ends, fewer lines) asks all the same: one question too
    // many loses nothing.
    TextFileReader reader(ops, path);
    const std::optional<std::string> now = reader.readRest(blank.size());
    if (now && (now->empty() || *now == blank)) {
        return Change::None;
    }
    return Change::Unread;
}

}  // namespace marks
