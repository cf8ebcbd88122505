// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>

#include "files/FileOps.h"
#include "files/KnownContents.h"
#include "files/TextFileReader.h"
#include "records/DatabasePath.h"
#include "records/StudentTable.h"

namespace marks {

// The database file: columns 0 to 7 of rows 1 to 1001 of the student table,
// one cell text to a CR LF line, 8008 lines in row-major order.
class DatabaseFile {
  public:
    static constexpr int kFirstColumn = 0;
    static constexpr int kLastColumn = 7;
    static constexpr int kLines =
        (StudentTable::kLastStudentRow - StudentTable::kFirstStudentRow + 1) *
        (kLastColumn - kFirstColumn + 1);
    // A load keeps the file's bytes, to notice another's save, up to this
    // size: a class list takes well under a megabyte. A larger file is not
    // kept, and a save over it asks nothing new.
    static constexpr std::size_t kMostKept = 16 << 20;

    // A load may take `loadMemory` bytes, the texts it replaces included
    // (they are kept for undoing it); beyond that it fails with
    // std::bad_alloc at the line that would pass it.
    explicit DatabaseFile(FileOps& ops,
                          std::size_t loadMemory = TextFileReader::memoryBound()) noexcept
        : ops_(ops), loadMemory_(loadMemory) {}

    // Refuses (ESaveRefused) a table with a cell that would not read back,
    // before asking or touching any file; then asks `confirm` and does
    // nothing more unless it answers true. The file is replaced whole or not at all:
    // on EInOutError the old file is as it was; ESavedUnconfirmed comes with the
    // new file in place.
    // With `seen`, what this copy of the program last loaded or saved: when
    // the file holds something else now, someone else has saved it since,
    // and `replaceNewer` is asked next; the file stays unless it answers
    // true. A save that puts the new file in place makes it what is seen.
    void save(const StudentTable& table, const std::function<bool()>& confirm,
              const std::filesystem::path& path, KnownContents* seen = nullptr,
              const std::function<bool()>& replaceNewer = {}) const;

    // Sets every cell of the stored columns from the file, empty where the
    // file has ended; row 0 and column 8 stay. On EInOutError the cells
    // before the failing line keep their new texts, the rest their old ones.
    // With `seen`, a load that ends well makes the whole file, as it was
    // read, what is seen, and one that finds no file makes that seen; any
    // other failure leaves it.
    void load(StudentTable& table, const std::filesystem::path& path,
              KnownContents* seen = nullptr) const;

  private:
    FileOps& ops_;
    std::size_t loadMemory_;
};

void SaveBase(const StudentTable& table, const std::function<bool()>& confirm,
              const std::filesystem::path& path = DatabasePath(), KnownContents* seen = nullptr,
              const std::function<bool()>& replaceNewer = {});
void LoadBase(StudentTable& table, const std::filesystem::path& path = DatabasePath(),
              KnownContents* seen = nullptr);

}  // namespace marks
