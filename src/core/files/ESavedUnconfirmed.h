// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Exception.h"

namespace marks {

// Not a failed save: the new file is in place, but syncing its directory
// failed, so the system has not confirmed that the rename will outlast a
// power cut. Its message says so in words that do not read as a lost save,
// and it is shown as a warning, not in the error box.
class ESavedUnconfirmed : public Exception {
  public:
    // `code`: the EInOutError code of the failed step, kept for diagnosis.
    explicit ESavedUnconfirmed(int code);

    int code() const noexcept { return code_; }

  private:
    int code_;
};

}  // namespace marks
