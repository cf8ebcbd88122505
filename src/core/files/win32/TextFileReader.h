// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "files/win32/FileHandle.h"
#include "files/win32/FileOps.h"

namespace marks {

// Reads a text file line by line; readText() and skipLine() take the lines
// as the Linux reader does (see platform/TextFileReader.h there).
//
// While the reader lives the file is open for reading and shared for
// reading only: others may read it, and no one may write or replace it; one
// who tries gets the system's sharing violation (32), as this reader does if
// another copy is saving the file. Only a regular file is read (a link to one
// is followed); a folder, a device or a pipe gives 5.
class TextFileReader {
  public:
    // What each byte of text read costs at most once the program holds and
    // shows it (measured as on Linux).
    static constexpr std::size_t kMemoryPerTextByte = 6;

    // A quarter of the machine's memory.
    static std::size_t memoryBound();

    // Throws EInOutError with the system's code: 2 missing file, 3 missing
    // folder, 5 not a regular file, 32 in use, ... The texts read may cost
    // `memory` bytes together, each byte counted at kMemoryPerTextByte;
    // beyond it readText throws std::bad_alloc.
    TextFileReader(FileOps& ops, const std::filesystem::path& path,
                   std::size_t memory = memoryBound());

    std::string readText();
    void skipLine();

    // Closes the file and reports a failed close; without it the destructor
    // closes quietly.
    void close();

  private:
    bool fill();
    bool atBufferEnd() const noexcept { return position_ == end_; }
    void appendRange(std::string& text, const char* from, const char* to);

    static constexpr std::size_t kBufferSize = 64 * 1024;

    FileOps& ops_;
    FileHandle file_;
    std::unique_ptr<char[]> buffer_;
    std::size_t position_ = 0;
    std::size_t end_ = 0;
    bool endOfFile_ = false;
    // In bytes of text.
    std::size_t budget_;
};

}  // namespace marks
