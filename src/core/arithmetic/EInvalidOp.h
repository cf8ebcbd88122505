// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Exception.h"

namespace marks {

// An invalid floating-point operation, such as a truncation out of range.
class EInvalidOp : public Exception {
  public:
    using Exception::Exception;
};

}  // namespace marks
