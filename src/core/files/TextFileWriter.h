// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "files/FileOps.h"

namespace marks {

// Writes a text file of CR LF lines in place of `target`, all or nothing.
//
// A symbolic link (on Windows also a junction) is followed to the file it
// names, and that file is the one replaced, in its own folder: the link stays
// a link. The lines go to a new file beside it; commit() flushes it to the
// disk, closes it and puts it in the target's place. Until then, and after
// any failure before it, the target keeps every byte it had and the new file
// is removed; temporary files that an earlier, killed save left beside the
// target are removed too. Only a regular file with no other hard link is
// replaced (else EInOutError 5 or ELinkedFile).
//
// One save at a time: another copy that saves the same file meanwhile gets
// the sharing violation, 32, as this one does while another saves.
// - On Windows the target is held open, shared for nothing but its
//   replacement, until ReplaceFileW, which keeps the old file's attributes
//   and security; the server of a share keeps those modes for every client.
// - Elsewhere a lock file beside the target (SaveLock), made exclusively,
//   stands for the save from before the new file is written until it is in
//   place, so that it holds for every machine that reaches the folder, also
//   through a network share; the target itself is only read, never opened
//   for writing, and closed before the new file is renamed over it, which a
//   share refuses over an open file. The old file's owner, group and
//   permission bits pass to the new one as far as the process may set them
//   (the group whenever the user belongs to it); the folder is synced after
//   the rename, so that it survives a power cut, where the file system can.
class TextFileWriter {
  public:
    // Throws EInOutError: 3 missing folder or a link loop, 5 read-only
    // target or folder or not a regular file, 32 another save at work, ...
    TextFileWriter(FileOps& ops, const std::filesystem::path& target);
    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;
    ~TextFileWriter();

    // The text as it is, then CR LF.
    void writeLine(std::string_view text);
    // Throws EInOutError with the target as it was; or ESavedUnconfirmed
    // when the new file is in place but the folder's sync failed.
    void commit();

    // The file that is replaced: the target with its links followed.
    const std::filesystem::path& resolved() const noexcept;

  private:
    // What each system's side holds while it writes: TextFileWriter.cpp
    // here, win32/TextFileWriter.cpp on Windows.
    class State;

    void flush();

    static constexpr std::size_t kFlushSize = 64 * 1024;

    std::unique_ptr<State> state_;
    std::string buffer_;
};

}  // namespace marks
