// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/KnownContents.h"

#include <optional>
#include <utility>

#include "files/EInOutError.h"

namespace marks {

namespace {

// The same code on every system.
constexpr int kFileNotFound = 2;

}  // namespace

KnownContents KnownContents::absent() {
    KnownContents known;
    known.state_ = State::Absent;
    return known;
}

KnownContents KnownContents::of(std::string bytes) {
    KnownContents known;
    known.state_ = State::Bytes;
    known.bytes_ = std::move(bytes);
    return known;
}

KnownContents KnownContents::rest(TextFileReader& reader, std::size_t limit) {
    std::optional<std::string> bytes = reader.readRest(limit);
    return bytes ? of(std::move(*bytes)) : KnownContents();
}

bool KnownContents::replacedAt(FileOps& ops, const std::filesystem::path& path) const {
    if (state_ == State::Unknown) {
        return false;
    }
    std::optional<TextFileReader> reader;
    try {
        reader.emplace(ops, path);
    } catch (const EInOutError& error) {
        if (error.code() == kFileNotFound) {
            return false;
        }
        throw;
    }
    if (state_ == State::Absent) {
        return true;
    }
    // A longer file is told without reading it all.
    const std::optional<std::string> now = reader->readRest(bytes_.size());
    reader->close();
    return now != bytes_;
}

}  // namespace marks
