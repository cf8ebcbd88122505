// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/DatabaseFile.h"

#include <algorithm>
#include <string_view>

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

}  // namespace

void DatabaseFile::save(const StudentTable& table, const std::function<bool()>& confirm,
                        const std::filesystem::path& path) const {
    // Refused before asking: a "yes" must not be followed by a refusal.
    refuseUnsavable(table);
    if (!confirm()) {
        return;
    }
    TextFileWriter file(ops_, path);
    for (int row = StudentTable::kFirstStudentRow; row <= StudentTable::kLastStudentRow; ++row) {
        for (int column = kFirstColumn; column <= kLastColumn; ++column) {
            file.writeLine(table.GetCell(column, row));
        }
    }
    file.commit();
}

void DatabaseFile::load(StudentTable& table, const std::filesystem::path& path) const {
    // The window keeps a copy of the texts a load replaces until it is done.
    std::size_t held = 0;
    for (int row = StudentTable::kFirstStudentRow; row <= StudentTable::kLastStudentRow; ++row) {
        for (int column = kFirstColumn; column <= kLastColumn; ++column) {
            held += table.GetCell(column, row).size();
        }
    }
    TextFileReader file(ops_, path, loadMemory_ - std::min(held, loadMemory_));
    for (int row = StudentTable::kFirstStudentRow; row <= StudentTable::kLastStudentRow; ++row) {
        for (int column = kFirstColumn; column <= kLastColumn; ++column) {
            std::string text = file.readText();
            file.skipLine();
            table.SetCell(column, row, std::move(text));
        }
    }
    file.close();
}

void SaveBase(const StudentTable& table, const std::function<bool()>& confirm,
              const std::filesystem::path& path) {
    SystemFileOps ops;
    DatabaseFile(ops).save(table, confirm, path);
}

void LoadBase(StudentTable& table, const std::filesystem::path& path) {
    SystemFileOps ops;
    DatabaseFile(ops).load(table, path);
}

}  // namespace marks
