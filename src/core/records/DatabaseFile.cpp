// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/DatabaseFile.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "files/EInOutError.h"
#include "files/ESavedUnconfirmed.h"
#include "files/IoErrorCode.h"
#include "files/SystemFileOps.h"
#include "files/TextFileReader.h"
#include "files/TextFileWriter.h"
#include "records/ESaveRefused.h"

namespace marks {

namespace {

constexpr int kHeadingRow = 0;

// Each of these would end a line early or cut the rest of it off. The first
// test passes over every byte above them, which is nearly every byte.
bool isLineBreaking(char byte) {
    return static_cast<unsigned char>(byte) <= 0x1A &&
           (byte == '\r' || byte == '\n' || byte == '\x1A');
}

void refuseUnsavable(const StudentTable& table) {
    for (int row = StudentTable::kFirstStudentRow; row <= StudentTable::kLastStudentRow; ++row) {
        for (int column = DatabaseFile::kFirstColumn; column <= DatabaseFile::kLastColumn;
             ++column) {
            const std::string& text = table.GetCell(column, row);
            for (const char byte : text) {
                if (isLineBreaking(byte)) {
                    throw ESaveRefused(row, column, table.GetCell(column, kHeadingRow), byte);
                }
            }
        }
    }
}

// Each belonged to the marks that the load is about to replace.
void emptyAverages(StudentTable& table) {
    for (int row = StudentTable::kFirstStudentRow; row <= StudentTable::kLastStudentRow; ++row) {
        table.SetCell(StudentTable::kAverageColumn, row, std::string());
    }
}

}  // namespace

std::string DatabaseFile::blankFile() {
    std::string bytes;
    bytes.reserve(2 * static_cast<std::size_t>(kLines));
    for (int line = 0; line < kLines; ++line) {
        bytes += "\r\n";
    }
    return bytes;
}

void DatabaseFile::save(const StudentTable& table, const std::filesystem::path& path,
                        const SaveOptions& options) const {
    // Refused before asking: a "yes" must not be followed by a refusal.
    refuseUnsavable(table);
    if (options.confirm && !options.confirm()) {
        return;
    }
    KnownContents* const seen = options.seen;
    const auto mayReplace = [&](KnownContents::Change change) {
        return change == KnownContents::Change::None ||
               (options.replace && options.replace(change));
    };
    KnownContents::Change change = KnownContents::Change::None;
    if (seen != nullptr) {
        change = seen->changeAt(ops_, path, blankFile());
        if (!mayReplace(change)) {
            return;
        }
    }
    std::optional<TextFileWriter> writer(std::in_place, ops_, path);
    // Another copy, maybe on another machine, may have saved between the
    // look and the lock: asked then, with the lock let go while it waits.
    if (seen != nullptr && change == KnownContents::Change::None) {
        change = seen->changeAt(ops_, path, blankFile());
        if (change != KnownContents::Change::None) {
            writer.reset();
            if (!mayReplace(change)) {
                return;
            }
            writer.emplace(ops_, path);
        }
    }
    TextFileWriter& file = *writer;
    KnownContents written = KnownContents::recording();
    for (int row = StudentTable::kFirstStudentRow; row <= StudentTable::kLastStudentRow; ++row) {
        for (int column = kFirstColumn; column <= kLastColumn; ++column) {
            const std::string& text = table.GetCell(column, row);
            file.writeLine(text);
            if (seen != nullptr) {
                written.add(text);
                written.add("\r\n");
            }
        }
    }
    try {
        file.commit();
    } catch (const ESavedUnconfirmed&) {
        if (seen != nullptr) {
            *seen = std::move(written);  // in place all the same
        }
        throw;
    }
    if (seen != nullptr) {
        *seen = std::move(written);
    }
}

void DatabaseFile::load(StudentTable& table, const std::filesystem::path& path,
                        KnownContents* seen) const {
    // The window keeps a copy of the texts a load replaces until it is done.
    std::size_t held = 0;
    for (int row = StudentTable::kFirstStudentRow; row <= StudentTable::kLastStudentRow; ++row) {
        for (int column = kFirstColumn; column <= kLastColumn; ++column) {
            held += table.GetCell(column, row).size();
        }
    }
    const std::size_t memory = loadMemory_ - std::min(held, loadMemory_);
    if (seen != nullptr) {
        *seen = KnownContents();  // what stays if the load fails
    }
    std::optional<TextFileReader> file;
    try {
        file.emplace(ops_, path, memory);
    } catch (const EInOutError& error) {
        if (seen != nullptr && error.code() == IoErrorCode::kFileNotFound) {
            *seen = KnownContents::absent();
        }
        throw;
    }
    // Taken from the bytes as the load reads them: it follows the load and
    // changes nothing of what the load reads, sets or throws.
    KnownContents found = KnownContents::recording();
    if (seen != nullptr) {
        file->setTap([&found](std::string_view bytes) { return found.add(bytes); });
    }
    bool averagesEmptied = false;
    for (int row = StudentTable::kFirstStudentRow; row <= StudentTable::kLastStudentRow; ++row) {
        for (int column = kFirstColumn; column <= kLastColumn; ++column) {
            std::string text = file->readText();
            file->skipLine();
            if (!averagesEmptied) {
                emptyAverages(table);
                averagesEmptied = true;
            }
            table.SetCell(column, row, std::move(text));
        }
    }
    if (seen != nullptr) {
        // Lines past the table belong to the file that a save replaces, but
        // not to the load: failing to read them only leaves the record
        // telling nothing.
        try {
            file->feedTapToEnd();
        } catch (const EInOutError&) {
            found.forget();
        }
    }
    file->close();
    if (seen != nullptr) {
        *seen = std::move(found);
    }
}

void SaveBase(const StudentTable& table, const std::filesystem::path& path,
              const SaveOptions& options) {
    SystemFileOps ops;
    DatabaseFile(ops).save(table, path, options);
}

void LoadBase(StudentTable& table, const std::filesystem::path& path, KnownContents* seen) {
    SystemFileOps ops;
    DatabaseFile(ops).load(table, path, seen);
}

}  // namespace marks
