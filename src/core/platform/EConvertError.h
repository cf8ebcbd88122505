// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Exception.h"

namespace marks {

// Text that is not number text.
class EConvertError : public Exception {
  public:
    using Exception::Exception;
};

}  // namespace marks
