// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// libjpeg alone, as its own examples use it: the memory source, the default
// error handling, RGB out. It is what the program's decoder is held against,
// in the tests for its output and in the benchmarks for its speed, so it must
// not share any of that decoder's code.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

#include <jpeglib.h>

namespace marks {

class PlainJpegDecoder {
  public:
    PlainJpegDecoder() = default;

    // Sized beforehand for the picture expected, so that decoding it
    // allocates nothing.
    PlainJpegDecoder(int width, int height) { resize(width, height); }

    void decode(std::span<const std::uint8_t> file) {
        Decompress decompress;
        jpeg_decompress_struct& info = decompress.info;
        jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
        jpeg_read_header(&info, TRUE);
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress(&info);
        if (int(info.output_width) != width_ || int(info.output_height) != height_) {
            resize(int(info.output_width), int(info.output_height));
        }
        while (info.output_scanline < info.output_height) {
            jpeg_read_scanlines(&info, rows_.data() + info.output_scanline,
                                info.output_height - info.output_scanline);
        }
        jpeg_finish_decompress(&info);
    }

    int width() const { return width_; }
    int height() const { return height_; }
    // Rows top to bottom, three bytes a pixel, no padding.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

  private:
    struct Decompress {
        Decompress() {
            info.err = jpeg_std_error(&errors);
            jpeg_create_decompress(&info);
        }
        ~Decompress() { jpeg_destroy_decompress(&info); }
        Decompress(const Decompress&) = delete;
        Decompress& operator=(const Decompress&) = delete;

        jpeg_decompress_struct info{};
        jpeg_error_mgr errors{};
    };

    void resize(int width, int height) {
        const std::size_t stride = std::size_t(width) * 3;
        pixels_.assign(stride * std::size_t(height), 0);
        rows_.resize(std::size_t(height));
        for (std::size_t y = 0; y < rows_.size(); ++y) {
            rows_[y] = pixels_.data() + y * stride;
        }
        width_ = width;
        height_ = height;
    }

    std::vector<std::uint8_t> pixels_;
    std::vector<JSAMPROW> rows_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace marks
