// SPDX-License-Identifier: GPL-3.0-or-later
#include "map/EJpegTooLarge.h"

#include <string>

namespace marks {

namespace {

std::string compose(long width, long height, int limit) {
    const std::string side = std::to_string(limit);
    return "Picture of " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels is larger than " + side + " x " + side;
}

}  // namespace

EJpegTooLarge::EJpegTooLarge(long width, long height, int limit)
    : EJpegError(compose(width, height, limit)), width_(width), height_(height) {}

}  // namespace marks
