// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#ifdef _WIN32
#include "files/win32/TextFileWriter.h"
#else

#include <filesystem>
#include <string>
#include <string_view>

#include "files/FileDescriptor.h"
#include "files/FileOps.h"
#include "files/RetryingFileOps.h"

namespace marks {

// Writes a text file of CR LF lines in place of `target`, all or nothing.
//
// A symbolic link is followed to the file it names (even a dangling one), and
// that file is the one replaced, in its own directory: the link stays a link.
// The lines go to a new file beside it; commit() flushes, syncs and closes it,
// renames it over the target and syncs the directory, so that the rename
// survives a power cut. Until the rename, and after any failure before it,
// the target keeps every byte it had and the new file is removed. Calls that
// a signal interrupts are made again.
//
// An existing target must be a regular file with no other hard link (else
// EInOutError 5 or ELinkedFile). It keeps an exclusive lock from construction
// until the rename, so no reader or writer that respects the lock is in
// between; its owner, group and permission bits pass to the new file as far as
// the process may set them (the group whenever the user belongs to it). The
// new file is locked as long as it lives, and any temporary file beside the
// target whose lock is free, left by a writer that was killed, is removed.
class TextFileWriter {
  public:
    // Throws EInOutError: 3 missing directory or a link loop, 5 read-only
    // target or directory or not a regular file, 32 target locked, ...
    TextFileWriter(FileOps& ops, const std::filesystem::path& target);
    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;
    ~TextFileWriter();

    // The text as it is, then CR LF.
    void writeLine(std::string_view text);
    // Throws EInOutError with the target as it was; or ESavedUnconfirmed
    // when the new file is in place but the directory's sync failed.
    void commit();

    // The file that is replaced: the target with its links followed.
    const std::filesystem::path& resolved() const noexcept { return target_; }

  private:
    std::filesystem::path resolveLinks(const std::filesystem::path& path);
    void lockTarget();
    void removeLitter() noexcept;
    bool isAbandoned(const std::filesystem::path& temporary) noexcept;
    void createTemporary();
    // Locks the new file; false when another writer removed it first.
    bool holdTemporary();
    void keepOwnerAndMode();
    void flush();
    // 0 or the errno of the failed step.
    int syncDirectory(const std::filesystem::path& directory) noexcept;
    void discardTemporary() noexcept;
    [[noreturn]] void fail(int error);

    static constexpr std::size_t kFlushSize = 64 * 1024;

    RetryingFileOps ops_;
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    FileDescriptor lock_;
    FileDescriptor file_;
    std::string buffer_;
};

}  // namespace marks

#endif
