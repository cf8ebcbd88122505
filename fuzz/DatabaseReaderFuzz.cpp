// SPDX-License-Identifier: GPL-3.0-or-later
// The database file reader: a file of any bytes loads without a crash into
// exactly the 8008 stored cells, each as the reading rules give it, and
// empties the averages. The file is fed from memory; the first input byte
// sets how many bytes each read moves, and its lowest bit whether the load
// keeps the record of the file beside it, as the window's load does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "MemoryFileOps.h"
#include "files/KnownContents.h"
#include "records/DatabaseFile.h"
#include "records/StudentTable.h"

namespace {

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// The reading rules, byte by byte, as plainly as they are stated.
class ReadingRules {
  public:
    explicit ReadingRules(std::span<const std::uint8_t> file) : file_(file) {}

    // The next line's text into `text`.
    void next(std::string& text) {
        text.clear();
        // Read the text.
        while (at_ < file_.size()) {
            const char byte = static_cast<char>(file_[at_]);
            if (byte == '\n' ||
                (byte == '\r' && at_ + 1 < file_.size() && file_[at_ + 1] == '\n')) {
                break;
            }
            ++at_;
            if (byte == '\x1A') {
                break;
            }
            if (byte != '\r') {
                text += byte;
            }
        }
        // Skip to the next line.
        while (at_ < file_.size() && file_[at_] != 0x1A) {
            if (file_[at_++] == '\n') {
                break;
            }
        }
    }

  private:
    std::span<const std::uint8_t> file_;
    std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t chunk = data[0] < 128 ? data[0] + 1u : 64 * 1024;
    const std::span<const std::uint8_t> file(data + 1, size - 1);
    marks::fuzz::MemoryFileOps ops(file, chunk);

    static marks::StudentTable table;
    table.SetCell(8, 1, "average");
    const bool recording = (data[0] & 1) != 0;
    marks::KnownContents seen;
    marks::DatabaseFile(ops).load(table, "Data.fmy", recording ? &seen : nullptr);

    ReadingRules rules(file);
    static std::string expected;
    int lines = 0;
    for (int row = marks::StudentTable::kFirstStudentRow;
         row <= marks::StudentTable::kLastStudentRow; ++row) {
        for (int column = 0; column <= 7; ++column) {
            rules.next(expected);
            check(table.GetCell(column, row) == expected);
            ++lines;
        }
    }
    check(lines == 8008);
    check(table.GetCell(8, 1).empty());
    if (recording) {
        // The record is the whole file as it was read.
        marks::fuzz::MemoryFileOps again(file, chunk);
        check(seen.changeAt(again, "Data.fmy", marks::DatabaseFile::blankFile()) ==
              marks::KnownContents::Change::None);
    }
    return 0;
}
