// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "records/CellBlock.h"

namespace marks {

// Turns a block read from the clipboard (UTF-8 texts) into cell texts.
class PasteEncoding {
  public:
    // Converts one UTF-8 text into the cells' code page, or gives nothing
    // when the text holds a character that the code page has no code for.
    using Encoder = std::function<std::optional<std::string>(std::string_view utf8)>;

    // Every cell converted, or EPasteRefused naming the first cell, row by
    // row, that holds a CR, LF or Ctrl-Z or a character `encode` refuses.
    static CellBlock toCellTexts(const CellBlock& utf8, const Encoder& encode);
};

}  // namespace marks
