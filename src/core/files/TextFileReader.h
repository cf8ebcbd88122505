// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#ifdef _WIN32
#include "files/win32/FileHandle.h"
#include "files/win32/FileOps.h"
#else
#include "files/FileDescriptor.h"
#include "files/FileOps.h"
#include "files/RetryingFileOps.h"
#endif

namespace marks {

// Reads a text file line by line. Each line is taken in two steps:
// readText() gives the line's text and skipLine() moves past its end.
//
// readText: the bytes up to the first LF, the first CR directly followed by
// LF, or the first Ctrl-Z (0x1A), or the end of the file. A CR not followed
// by LF is dropped and does not end the text; a Ctrl-Z is taken from the
// input; a line end is left for skipLine. Every other byte, NUL included,
// belongs to the text, whatever its length.
// skipLine: the bytes up to and including the next LF; it stops before a
// Ctrl-Z and at the end of the file.
// The end of the file is no error: from there on every text is empty.
//
// While the reader lives others may read the file but not replace it: on
// Linux it holds a shared lock that writers respect; on Windows the file is
// open shared for reading only, so a writer gets the sharing violation (32),
// as this reader does while another copy saves. Only a regular file is read
// (a link to one is followed); nothing ever waits on a FIFO or a pipe.
class TextFileReader {
  public:
    // What each byte of text read costs at most once the program holds and
    // shows it: 1 for the text itself, up to 1 more that its buffer reserves
    // as it grows by doubling, and while the grid draws it 2 for its UTF-8
    // form (Cyrillic letters) and 2 for its UTF-16 one. Measured with the
    // program showing one Cyrillic line of 128 MiB + 1 byte and of 200 MiB:
    // the peak resident size grew by 5.0 bytes a byte (4.0 for Latin letters
    // or NULs), the reserved part of the buffer not yet touched.
    static constexpr std::size_t kMemoryPerTextByte = 6;

    // A quarter of the machine's memory.
    static std::size_t memoryBound();

    // Throws EInOutError: 2 missing file, 3 missing directory, 5 not a
    // regular file, 32 locked, ... The texts read may cost `memory` bytes
    // together, each byte counted at kMemoryPerTextByte; beyond it readText
    // throws std::bad_alloc, without having taken that memory.
    TextFileReader(FileOps& ops, const std::filesystem::path& path,
                   std::size_t memory = memoryBound());

    std::string readText();
    void skipLine();
    // The bytes from here to the end of the file as they are, line ends and
    // all; nothing when there are more than `limit` of them, which are then
    // not all read.
    std::optional<std::string> readRest(std::size_t limit);

    // Takes every byte read from the file, in order, as it comes from the
    // system, whatever the reading does with it; answers whether it wants
    // more. It must not throw.
    using Tap = std::function<bool(std::string_view)>;
    // From now on every read hands its bytes to `tap` as well, the ones
    // read ahead of the current position included.
    void setTap(Tap tap) { tap_ = std::move(tap); }
    // Reads on to the end of the file for the tap alone, or until it wants
    // no more; what is left is read as at the end of the file. Throws on a
    // read error.
    void feedTapToEnd();

    // Closes the file and reports a failed close; without it the destructor
    // closes quietly.
    void close();

  private:
    // Refills the buffer; false at the end of the file. Throws on a read error.
    bool fill();
    // fill(), and the tap gets what it read.
    bool refill();
    bool atBufferEnd() const noexcept { return position_ == end_; }
    void appendRange(std::string& text, const char* from, const char* to);

    static constexpr std::size_t kBufferSize = 64 * 1024;

#ifdef _WIN32
    FileOps& ops_;
    FileHandle file_;
#else
    RetryingFileOps ops_;
    FileDescriptor file_;
#endif
    std::unique_ptr<char[]> buffer_;
    std::size_t position_ = 0;
    std::size_t end_ = 0;
    bool endOfFile_ = false;
    // In bytes of text.
    std::size_t budget_;
    Tap tap_;
    bool tapWantsMore_ = true;
};

}  // namespace marks
