// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#ifdef _WIN32
#include "platform/win32/TextFileReader.h"
#else

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/FileDescriptor.h"
#include "platform/FileOps.h"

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
    // Throws EInOutError: 2 missing file, 3 missing directory, 5 not a
    // regular file, 32 locked, ... Texts may take a quarter of the machine's
    // memory together; beyond it readText throws std::bad_alloc.
    TextFileReader(FileOps& ops, const std::filesystem::path& path);
    // The same with a budget of `budget` bytes for all texts together.
    TextFileReader(FileOps& ops, const std::filesystem::path& path, std::size_t budget);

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

    FileOps& ops_;
    FileDescriptor file_;
    std::unique_ptr<char[]> buffer_;
    std::size_t position_ = 0;
    std::size_t end_ = 0;
    bool endOfFile_ = false;
    std::size_t budget_;
};

}  // namespace marks

#endif
