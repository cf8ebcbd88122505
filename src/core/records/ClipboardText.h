// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "records/CellBlock.h"

namespace marks {

// The plain-text form in which spreadsheets put a range of cells on the
// clipboard: cells separated by a tab, rows ended by CR LF, and a cell that
// holds a tab, a quote or a line break put in quotes with its quotes doubled.
//
// Only the tab, CR, LF and the quote are read as structure, and all four are
// ASCII, so the text may be in any ASCII-based encoding: the program hands
// the clipboard's text over as UTF-8, and cells come back in the encoding
// they went in. Both functions are pure and keep no state.
class ClipboardText {
  public:
    // Every row, the last included, ends with CR LF; an empty block gives
    // the empty text.
    static std::string format(const CellBlock& block);

    // Reads any byte string; it never fails on the bytes it is given.
    // - Rows end with CR LF or with LF; one line end at the very end of the
    //   text closes the last row and is not a row of its own. A CR not
    //   followed by LF is an ordinary byte of its cell.
    // - A cell that begins with a quote and whose next lone quote (one not
    //   doubled) is followed by a tab, a line end or the end of the text is
    //   a quoted cell: its text is what stands between the quotes, with each
    //   doubled quote read as one, and it may hold tabs and line breaks.
    //   Any other cell, also one whose quotes do not close that way, is
    //   taken as it stands up to the next tab or line end.
    // - Rows shorter than the longest are made up with empty cells.
    // The empty text gives an empty block.
    static CellBlock parse(std::string_view text);
};

}  // namespace marks
