// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Exception.h"

namespace marks {

// A floating-point result beyond the Double range.
class EOverflow : public Exception {
  public:
    using Exception::Exception;
};

}  // namespace marks
