// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "files/win32/FileHandle.h"
#include "files/win32/FileOps.h"

namespace marks {

// Writes a text file of CR LF lines in place of `target`, all or nothing.
//
// The existing target is opened for writing and shared for nothing but its
// replacement, from construction until the replacement: another copy that
// opens it meanwhile, to load or to save, gets the system's sharing violation
// (32), as this one does while another holds it. A symbolic link or junction
// is followed to the file it names, and that file is replaced in its own
// folder: the link stays a link.
//
// The lines go to a new file beside the target; commit() flushes it to the
// disk, closes it and puts it in the target's place with ReplaceFileW, which
// keeps the old file's attributes and security, or MoveFileExW with write-
// through when there was no old file. Until then, and after any failure, the
// target keeps every byte it had and the new file is removed.
//
// Only a regular file is replaced: a folder, a device or a pipe gives 5, and
// a file with other hard links ELinkedFile. Temporary files that an earlier,
// killed save left beside the target are removed.
class TextFileWriter {
  public:
    // Throws EInOutError with the system's code: 3 missing folder, 5 read-
    // only target or folder or not a regular file, 32 target in use, ...
    TextFileWriter(FileOps& ops, const std::filesystem::path& target);
    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;
    ~TextFileWriter();

    // The text as it is, then CR LF.
    void writeLine(std::string_view text);
    // Throws EInOutError; the target is then as it was.
    void commit();

    // The file that is replaced: the target with its links followed.
    const std::filesystem::path& resolved() const noexcept { return target_; }

  private:
    void holdTarget();
    void removeLitter() noexcept;
    FileHandle createTemporary(std::filesystem::path& name);
    void flush();
    void replaceTarget();
    void discardTemporary() noexcept;
    [[noreturn]] void fail(unsigned long error);

    static constexpr std::size_t kFlushSize = 64 * 1024;

    FileOps& ops_;
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    FileHandle held_;
    FileHandle file_;
    std::string buffer_;
};

}  // namespace marks
