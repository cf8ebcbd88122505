// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/ClipboardText.h"

#include <vector>

namespace marks {

namespace {

constexpr char kQuote = '"';

bool needsQuotes(std::string_view text) {
    return text.find_first_of("\t\"\r\n") != std::string_view::npos;
}

void appendQuoted(std::string& out, std::string_view text) {
    out += kQuote;
    for (const char byte : text) {
        if (byte == kQuote) {
            out += kQuote;
        }
        out += byte;
    }
    out += kQuote;
}

// The length of the line end at `at`: 2 for CR LF, 1 for LF, else 0.
std::size_t lineEndAt(std::string_view text, std::size_t at) {
    if (at >= text.size()) {
        return 0;
    }
    if (text[at] == '\n') {
        return 1;
    }
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
        return 2;
    }
    return 0;
}

bool endsCell(std::string_view text, std::size_t at) {
    return at == text.size() || text[at] == '\t' || lineEndAt(text, at) != 0;
}

// A quoted cell starting at `at`; gives its text and the position after the
// closing quote, or false when the quotes do not close before a cell's end.
bool readQuoted(std::string_view text, std::size_t at, std::string& cell, std::size_t& next) {
    cell.clear();
    std::size_t position = at + 1;
    while (position < text.size()) {
        const std::size_t quote = text.find(kQuote, position);
        if (quote == std::string_view::npos) {
            return false;
        }
        cell.append(text.substr(position, quote - position));
        if (quote + 1 < text.size() && text[quote + 1] == kQuote) {
            cell += kQuote;
            position = quote + 2;
            continue;
        }
        if (!endsCell(text, quote + 1)) {
            return false;
        }
        next = quote + 1;
        return true;
    }
    return false;
}

std::size_t plainCellEnd(std::string_view text, std::size_t at) {
    const std::size_t stop = text.find_first_of("\t\n", at);
    if (stop == std::string_view::npos) {
        return text.size();
    }
    // A CR belongs to the line end only right before its LF.
    if (text[stop] == '\n' && stop > at && text[stop - 1] == '\r') {
        return stop - 1;
    }
    return stop;
}

}  // namespace

std::string ClipboardText::format(const CellBlock& block) {
    std::string out;
    for (int row = 0; row < block.rows(); ++row) {
        for (int column = 0; column < block.columns(); ++column) {
            if (column > 0) {
                out += '\t';
            }
            const std::string& cell = block.cell(column, row);
            if (needsQuotes(cell)) {
                appendQuoted(out, cell);
            } else {
                out += cell;
            }
        }
        out += "\r\n";
    }
    return out;
}

CellBlock ClipboardText::parse(std::string_view text) {
    std::vector<std::vector<std::string>> rows;
    if (text.empty()) {
        return {};
    }
    std::vector<std::string> row;
    std::string cell;
    std::size_t position = 0;
    while (true) {
        std::size_t next = 0;
        if (position < text.size() && text[position] == kQuote &&
            readQuoted(text, position, cell, next)) {
            position = next;
        } else {
            next = plainCellEnd(text, position);
            cell.assign(text.substr(position, next - position));
            position = next;
        }
        row.push_back(std::move(cell));
        if (position == text.size()) {
            rows.push_back(std::move(row));
            break;
        }
        if (text[position] == '\t') {
            ++position;
            continue;
        }
        position += lineEndAt(text, position);
        rows.push_back(std::move(row));
        row.clear();
        if (position == text.size()) {
            break;
        }
    }
    return CellBlock::fromRows(std::move(rows));
}

}  // namespace marks
