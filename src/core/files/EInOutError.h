// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Exception.h"

namespace marks {

// A failed file operation, carrying the system error code it maps to.
class EInOutError : public Exception {
  public:
    explicit EInOutError(int code);

    int code() const noexcept { return code_; }

    static std::string messageFor(int code);

  private:
    int code_;
};

}  // namespace marks
