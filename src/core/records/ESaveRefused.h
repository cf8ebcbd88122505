// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "platform/Exception.h"

namespace marks {

// A table that cannot be saved as it stands: a cell holds a byte that would
// end its line in the file (CR, LF or Ctrl-Z) and so would not read back.
class ESaveRefused : public Exception {
  public:
    // `heading` names the column; when it is empty the column's number
    // (counted from 1, as on screen) does.
    ESaveRefused(int row, int column, std::string_view heading, char byte);

    int row() const noexcept { return row_; }
    int column() const noexcept { return column_; }

  private:
    int row_;
    int column_;
};

}  // namespace marks
