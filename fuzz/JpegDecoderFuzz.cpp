// SPDX-License-Identifier: GPL-3.0-or-later
// The picture decoder: any bytes decode to a picture within the size bound,
// or fail with the decoder's error; nothing else.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "map/EJpegError.h"
#include "map/JpegImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const marks::JpegImage image = marks::JpegImage::decode(std::span(data, size));
        if (image.width() < 1 || image.height() < 1 || image.width() > marks::JpegImage::kMaxSide ||
            image.height() > marks::JpegImage::kMaxSide ||
            image.pixels().size() != static_cast<std::size_t>(image.width()) *
                                         static_cast<std::size_t>(image.height()) * 3) {
            std::abort();
        }
    } catch (const marks::EJpegError&) {
    }
    return 0;
}
