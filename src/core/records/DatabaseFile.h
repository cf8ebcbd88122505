// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>

#include "files/FileOps.h"
#include "files/KnownContents.h"
#include "files/TextFileReader.h"
#include "records/CellRange.h"
#include "records/DatabasePath.h"
#include "records/SaveOptions.h"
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
    // What a load or a save keeps of the file's bytes, to notice another's
    // save: up to this size.
    static constexpr std::size_t kMostKept = KnownContents::kMostKept;
    // Every cell a load may change: the stored columns, and the averages
    // that belonged to the marks it replaces.
    static constexpr CellRange kLoadedCells{kFirstColumn, StudentTable::kFirstStudentRow,
                                            StudentTable::kAverageColumn,
                                            StudentTable::kLastStudentRow};

    // A load may take `loadMemory` bytes, the texts it replaces included
    // (they are kept for undoing it); beyond that it fails with
    // std::bad_alloc at the line that would pass it.
    explicit DatabaseFile(FileOps& ops,
                          std::size_t loadMemory = TextFileReader::memoryBound()) noexcept
        : ops_(ops), loadMemory_(loadMemory) {}

    // Refuses (ESaveRefused) a table with a cell that would not read back,
    // before asking or touching any file; then asks `options.confirm` and
    // does nothing more unless it answers true. `path` is read only after
    // that answer. The file is replaced whole or not at all: on EInOutError
    // the old file is as it was; ESavedUnconfirmed comes with the new file
    // in place.
    // With `options.seen`, what this copy of the program last loaded or
    // saved: when the file holds what this copy has not seen (another's
    // newer save, or a table that it could not read), `options.replace` is
    // asked next with which of the two it is; the file stays unless it
    // answers true. A file that cannot be read tells nothing and asks
    // nothing. A save that puts the new file in place makes what it wrote
    // what is seen.
    void save(const StudentTable& table, const std::filesystem::path& path,
              const SaveOptions& options = {}) const;

    // Sets every cell of the stored columns from the file, empty where the
    // file has ended, and empties column 8, whose averages belonged to the
    // marks being replaced, just before the first cell is set; row 0 stays.
    // On EInOutError the cells before the failing line keep their new texts,
    // the rest their old ones; a failure before the first cell is set
    // changes nothing.
    // With `seen`, a load that ends well makes the file, as it was read to
    // its end beside the load, what is seen, and one that finds no file
    // makes that seen; any other failure leaves it as nothing read. Keeping
    // it changes nothing of what the load sets or throws.
    void load(StudentTable& table, const std::filesystem::path& path,
              KnownContents* seen = nullptr) const;

    // The bytes a save of the empty table writes.
    static std::string blankFile();

  private:
    FileOps& ops_;
    std::size_t loadMemory_;
};

void SaveBase(const StudentTable& table, const std::filesystem::path& path = DatabasePath(),
              const SaveOptions& options = {});
void LoadBase(StudentTable& table, const std::filesystem::path& path = DatabasePath(),
              KnownContents* seen = nullptr);

}  // namespace marks
