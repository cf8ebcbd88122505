// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/PasteEncoding.h"

#include "records/EPasteRefused.h"

namespace marks {

namespace {

// Converts a clipboard block cell by cell, and looks for the culprit only once a cell has failed.
// toCellTexts() gives each whole text to the encoder; on a failure refuse() walks the same text
// character by character, using sequenceLength() and codePoint(), and throws. The result is a
// separate block, so a refusal leaves the source unchanged.
bool isLineBreaking(char32_t character) {
    return character == U'\r' || character == U'\n' || character == U'\x1A';
}

bool holdsLineBreaking(std::string_view text) {
    return text.find_first_of("\r\n\x1A") != std::string_view::npos;
}

// The length of the UTF-8 sequence that starts with `lead`; a byte that
// starts none counts alone.
std::size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF7) {
        return 4;
    }
    // Bytes from 0xF8 up also get here and count alone, as do the continuation bytes 0x80 to 0xBF
    // further down.
    if (lead >= 0xE0) {
        return lead <= 0xEF ? 3 : 1;
    }
    if (lead >= 0xC0) {
        return 2;
    }
    return 1;
}

char32_t codePoint(std::string_view sequence) {
    const auto lead = static_cast<unsigned char>(sequence[0]);
    if (sequence.size() == 1) {
        return lead;
    }
    // The mask drops the length bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. For D0 96 the lead leaves 0x10, and (0x10 << 6) | 0x16 is 0x416.
    char32_t value = lead & (0x7Fu >> sequence.size());
    for (std::size_t i = 1; i < sequence.size(); ++i) {
        value = (value << 6) | (static_cast<unsigned char>(sequence[i]) & 0x3Fu);
    }
    return value;
}

// Finds the first character of `text` that no cell can keep; the block's
// row and column count from 1 in the refusal.
[[noreturn]] void refuse(std::string_view text, int row, int column,
                         const PasteEncoding::Encoder& encode) {
    std::size_t at = 0;
    while (at < text.size()) {
        // Cut to what is left, so a sequence broken off at the end of the text is not read past
        // it.
        const std::size_t length =
            std::min(sequenceLength(static_cast<unsigned char>(text[at])), text.size() - at);
        const std::string_view sequence = text.substr(at, length);
        const char32_t character = codePoint(sequence);
        if (isLineBreaking(character) || !encode(sequence)) {
            throw EPasteRefused(row + 1, column + 1, character);
        }
        at += length;
    }
    // Reached when the encoder refused the text as a whole but takes each of its pieces; no
    // character can be named then.
    throw EPasteRefused(row + 1, column + 1, std::nullopt);
}

}  // namespace

CellBlock PasteEncoding::toCellTexts(const CellBlock& utf8, const Encoder& encode) {
    CellBlock cells(utf8.columns(), utf8.rows());
    for (int row = 0; row < utf8.rows(); ++row) {
        for (int column = 0; column < utf8.columns(); ++column) {
            const std::string& text = utf8.cell(column, row);
            std::optional<std::string> converted;
            // Tested apart from the encoder, which answers only for the code page and may well
            // have codes for these control characters.
            if (!holdsLineBreaking(text)) {
                converted = encode(text);
            }
            if (!converted) {
                refuse(text, row, column, encode);
            }
            cells.cell(column, row) = std::move(*converted);
        }
    }
    return cells;
}

}  // namespace marks
