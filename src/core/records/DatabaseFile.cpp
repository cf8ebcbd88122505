// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/DatabaseFile.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "files/EInOutError.h"
#include "files/ESavedUnconfirmed.h"
#include "files/SystemFileOps.h"
#include "files/TextFileReader.h"
#include "files/TextFileWriter.h"
#include "records/ESaveRefused.h"

namespace marks {

namespace {

constexpr int kHeadingRow = 0;
// The same code on every system.
constexpr int kFileNotFound = 2;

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

}  // namespace

void DatabaseFile::save(const StudentTable& table, const std::function<bool()>& confirm,
                        const std::filesystem::path& path, KnownContents* seen,
                        const std::function<bool()>& replaceNewer) const {
    // Refused before asking: a "yes" must not be followed by a refusal.
    refuseUnsavable(table);
    if (!confirm()) {
        return;
    }
    if (seen != nullptr && seen->replacedAt(ops_, path) && !(replaceNewer && replaceNewer())) {
        return;
    }
    TextFileWriter file(ops_, path);
    std::string written;
    for (int row = StudentTable::kFirstStudentRow; row <= StudentTable::kLastStudentRow; ++row) {
        for (int column = kFirstColumn; column <= kLastColumn; ++column) {
            const std::string& text = table.GetCell(column, row);
            file.writeLine(text);
            if (seen != nullptr) {
                written.append(text).append("\r\n");
            }
        }
    }
    try {
        file.commit();
    } catch (const ESavedUnconfirmed&) {
        if (seen != nullptr) {
            *seen = KnownContents::of(std::move(written));  // in place all the same
        }
        throw;
    }
    if (seen != nullptr) {
        *seen = KnownContents::of(std::move(written));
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
    std::size_t memory = loadMemory_ - std::min(held, loadMemory_);
    // The whole file is read first, through a second open whose lock keeps
    // it from being replaced before the table's reader holds its own.
    std::optional<TextFileReader> whole;
    KnownContents found;
    if (seen != nullptr) {
        try {
            whole.emplace(ops_, path);
        } catch (const EInOutError& error) {
            if (error.code() == kFileNotFound) {
                *seen = KnownContents::absent();
            }
            throw;
        }
        found = KnownContents::rest(
            *whole, std::min(kMostKept, memory / TextFileReader::kMemoryPerTextByte));
        memory -= found.size();
    }
    TextFileReader file(ops_, path, memory);
    whole.reset();
    for (int row = StudentTable::kFirstStudentRow; row <= StudentTable::kLastStudentRow; ++row) {
        for (int column = kFirstColumn; column <= kLastColumn; ++column) {
            std::string text = file.readText();
            file.skipLine();
            table.SetCell(column, row, std::move(text));
        }
    }
    file.close();
    if (seen != nullptr) {
        *seen = std::move(found);
    }
}

void SaveBase(const StudentTable& table, const std::function<bool()>& confirm,
              const std::filesystem::path& path, KnownContents* seen,
              const std::function<bool()>& replaceNewer) {
    SystemFileOps ops;
    DatabaseFile(ops).save(table, confirm, path, seen, replaceNewer);
}

void LoadBase(StudentTable& table, const std::filesystem::path& path, KnownContents* seen) {
    SystemFileOps ops;
    DatabaseFile(ops).load(table, path, seen);
}

}  // namespace marks
