#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/FileDescriptor.h"
#include "platform/FileOps.h"

namespace marks {

// Writes a text file of CR LF lines in place of `target`, all or nothing.
// The lines go to a new file beside the target; commit() flushes, syncs and
// closes it and only then renames it over the target. Until then, and after
// any failure, the target keeps every byte it had and the new file is
// removed. An existing target keeps an exclusive lock from construction until
// the rename, so no reader or writer that respects the lock is in between,
// and its permission bits pass to the new file.
class TextFileWriter {
  public:
    // Throws EInOutError: 3 missing directory, 5 read-only target or
    // directory, 32 target locked, ...
    TextFileWriter(FileOps& ops, std::filesystem::path target);
    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;
    ~TextFileWriter();

    // The text as it is, then CR LF.
    void writeLine(std::string_view text);
    void commit();

  private:
    void lockTarget();
    void createTemporary();
    void flush();
    void discardTemporary() noexcept;
    [[noreturn]] void fail(int error);

    static constexpr std::size_t kFlushSize = 64 * 1024;

    FileOps& ops_;
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    FileDescriptor lock_;
    FileDescriptor file_;
    std::string buffer_;
};

}  // namespace marks
