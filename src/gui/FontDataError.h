// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>

namespace marks::gui {

// A font file whose tables cannot be read or rebuilt; the caller falls back
// to registering the file as it is.
class FontDataError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace marks::gui
