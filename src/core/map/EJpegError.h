// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Exception.h"

namespace marks {

// A JPEG that cannot be decoded: corrupt, truncated or of a kind the decoder
// does not handle. The message is libjpeg's own (plain ASCII).
class EJpegError : public Exception {
  public:
    using Exception::Exception;
};

}  // namespace marks
