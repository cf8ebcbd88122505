// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "platform/Exception.h"

namespace marks {

// A block from the clipboard that no cell could keep as it stands: one of
// its cells holds a CR, LF or Ctrl-Z, or a character the cells' code page
// (Windows-1251) has no code for. Nothing of such a block is pasted.
class EPasteRefused : public Exception {
  public:
    // Row and column count from 1 within the block. `character` is the
    // refused one's code point; without it the message names no character.
    EPasteRefused(int row, int column, std::optional<char32_t> character);

    int row() const noexcept { return row_; }
    int column() const noexcept { return column_; }
    std::optional<char32_t> character() const noexcept { return character_; }

  private:
    int row_;
    int column_;
    std::optional<char32_t> character_;
};

}  // namespace marks
