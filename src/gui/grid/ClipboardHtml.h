// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

#include "records/CellBlock.h"

namespace marks::gui {

// The HTML table in which spreadsheets put a range of cells on the
// clipboard beside its plain text. There a cell is a cell whatever it
// holds, tabs and line breaks included, so it is read in preference to the
// plain text. Qt's own HTML reading does the parsing.
class ClipboardHtml {
  public:
    // One <td> per cell of `cells` (Windows-1251 texts), every character
    // kept: spaces, tabs and line breaks as they stand, control characters
    // as character references.
    static QString format(const CellBlock& cells);

    // The cells (UTF-8 texts) of the first table in `html`, or nothing when
    // it holds no table. A line break or a new paragraph inside a cell is a
    // LF of that cell's text; a cell that spans several takes the first of
    // them and leaves the others empty.
    static std::optional<CellBlock> parse(const QString& html);
};

}  // namespace marks::gui
