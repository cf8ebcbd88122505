// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Exception.h"

namespace marks {

// A save refused because the file has other names (hard links). Replacing it
// atomically gives it a new identity, which its other names would not follow,
// and writing it in place could leave it half written; so it is left alone.
class ELinkedFile : public Exception {
  public:
    ELinkedFile();
};

}  // namespace marks
