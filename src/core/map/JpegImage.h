// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace marks {

// A decoded picture: 8-bit RGB, row-major, three bytes per pixel and no
// padding between rows.
class JpegImage {
  public:
    struct Rgb {
        std::uint8_t red;
        std::uint8_t green;
        std::uint8_t blue;

        friend bool operator==(const Rgb&, const Rgb&) = default;
    };

    // Neither side of a picture may be longer, nor its scans more: a map is
    // shown whole on a screen, and these bound the memory and time a header
    // can ask for.
    static constexpr int kMaxSide = 4096;
    static constexpr int kMaxScans = 100;

    // Decodes a complete JPEG file held in memory at full size. Throws
    // EJpegError when the data is empty, corrupt or cut short, and
    // EJpegTooLarge, before taking the memory, when a side passes kMaxSide.
    static JpegImage decode(std::span<const std::uint8_t> file);

    int width() const noexcept { return width_; }
    int height() const noexcept { return height_; }
    std::span<const std::uint8_t> pixels() const noexcept { return pixels_; }

    // Bytes from one row start to the next.
    int stride() const noexcept { return width_ * 3; }

    // The pixel at column x, row y; both must lie inside the picture.
    Rgb pixel(int x, int y) const noexcept;

  private:
    JpegImage(int width, int height, std::vector<std::uint8_t> pixels)
        : width_(width), height_(height), pixels_(std::move(pixels)) {}

    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace marks
