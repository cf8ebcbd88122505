// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/FileDescriptor.h"
#include "platform/FileOps.h"
#include "platform/RetryingFileOps.h"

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
// While the reader lives it holds a shared lock on the file: others may read
// it, and a writer that respects the lock cannot replace it. Only a regular
// file is read (a link to one is followed); nothing ever waits on a FIFO.
class TextFileReader {
  public:
    // What each byte of text read costs once the program holds and shows
    // it, measured with the largest texts: the text's own buffer, which grows
    // by doubling (up to three bytes a byte while it moves), and the grid's
    // UTF-16 copy of it on screen (two more).
    static constexpr std::size_t kMemoryPerTextByte = 5;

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

    // Closes the file and reports a failed close; without it the destructor
    // closes quietly.
    void close();

  private:
    // Refills the buffer; false at the end of the file. Throws on a read error.
    bool fill();
    bool atBufferEnd() const noexcept { return position_ == end_; }
    void appendRange(std::string& text, const char* from, const char* to);

    static constexpr std::size_t kBufferSize = 64 * 1024;

    RetryingFileOps ops_;
    FileDescriptor file_;
    std::unique_ptr<char[]> buffer_;
    std::size_t position_ = 0;
    std::size_t end_ = 0;
    bool endOfFile_ = false;
    // In bytes of text.
    std::size_t budget_;
};

}  // namespace marks
