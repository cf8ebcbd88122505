// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "map/EJpegError.h"

namespace marks {

// A picture larger than the decoder will show, refused from its header
// before any of its pixels are made room for.
class EJpegTooLarge : public EJpegError {
  public:
    EJpegTooLarge(long width, long height, int limit);

    long width() const noexcept { return width_; }
    long height() const noexcept { return height_; }

  private:
    long width_;
    long height_;
};

}  // namespace marks
