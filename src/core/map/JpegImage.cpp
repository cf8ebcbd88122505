// SPDX-License-Identifier: GPL-3.0-or-later
#include "map/JpegImage.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>

// jpeglib.h needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>

#include "map/EJpegError.h"
#include "map/EJpegTooLarge.h"

static_assert(JPEG_LIB_VERSION == 62, "written for libjpeg's release-6 interface");

namespace marks {
namespace {

// libjpeg reports an error by calling error_exit, which must not return. An
// exception cannot travel through libjpeg's C frames, so error_exit jumps back
// to the setjmp of the step that called into libjpeg, and that step reports
// failure to its caller, which throws once libjpeg is out of the way.
struct ErrorManager {
    jpeg_error_mgr base;  // first: libjpeg hands us a pointer to it
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void failDecoding(j_common_ptr info) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// A warning means damaged data that libjpeg would paper over with grey
// blocks; a picture decoded from it is not the picture, so it fails too.
void onMessage(j_common_ptr info, int level) {
    if (level < 0) {
        failDecoding(info);
    }
}

// The whole file is in memory from the start: needing more bytes means the
// file was cut short (or empty), never that more are on their way.
struct MemorySource {
    jpeg_source_mgr base;  // first: libjpeg hands us a pointer to it
    std::size_t size;
};

void initSource(j_decompress_ptr) {}

boolean fillInput(j_decompress_ptr info) {
    const auto* source = reinterpret_cast<const MemorySource*>(info->src);
    ERREXIT(info, source->size == 0 ? JERR_INPUT_EMPTY : JERR_INPUT_EOF);
    return FALSE;
}

void skipInput(j_decompress_ptr info, long count) {
    if (count <= 0) {
        return;
    }
    jpeg_source_mgr* source = info->src;
    if (static_cast<unsigned long>(count) > source->bytes_in_buffer) {
        ERREXIT(info, JERR_INPUT_EOF);
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= static_cast<std::size_t>(count);
}

void termSource(j_decompress_ptr) {}

// A progressive file may hold any number of scans, each a pass over the whole
// picture; past the bound it is treated as corrupt.
void countScans(j_common_ptr info) {
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > JpegImage::kMaxScans) {
        ERREXIT(info, JERR_BAD_SCAN_SCRIPT);
    }
}

// One decompression, from creation to destruction. Each step that calls
// libjpeg sets its own jump point and holds no object with a destructor, so
// the jump skips nothing that needs cleaning up.
class Decompression {
  public:
    explicit Decompression(std::span<const std::uint8_t> file) noexcept {
        info_.err = jpeg_std_error(&errors_.base);
        errors_.base.error_exit = failDecoding;
        errors_.base.emit_message = onMessage;
        errors_.message[0] = '\0';
        source_.base.next_input_byte = file.data();
        source_.base.bytes_in_buffer = file.size();
        source_.base.init_source = initSource;
        source_.base.fill_input_buffer = fillInput;
        source_.base.skip_input_data = skipInput;
        source_.base.resync_to_restart = jpeg_resync_to_restart;
        source_.base.term_source = termSource;
        source_.size = file.size();
        progress_.progress_monitor = countScans;
    }

    // Safe whatever step failed: the zeroed struct has no memory manager
    // until creation succeeds, and destroy releases whatever was made.
    ~Decompression() { jpeg_destroy_decompress(&info_); }

    Decompression(const Decompression&) = delete;
    Decompression& operator=(const Decompression&) = delete;

    // Reads the headers, which give the picture's size; nothing of the
    // picture's own size is allocated yet.
    bool readHeader() noexcept {
        if (setjmp(errors_.jump) != 0) {
            return false;
        }
        jpeg_create_decompress(&info_);
        info_.src = &source_.base;
        info_.progress = &progress_;
        jpeg_read_header(&info_, TRUE);
        return true;
    }

    // Starts decoding to RGB at full size.
    bool start() noexcept {
        if (setjmp(errors_.jump) != 0) {
            return false;
        }
        info_.out_color_space = JCS_RGB;
        info_.scale_num = 1;
        info_.scale_denom = 1;
        jpeg_start_decompress(&info_);
        return true;
    }

    // Decodes every row into rows[0 .. height) and reads to the end marker.
    bool readRows(JSAMPROW* rows) noexcept {
        if (setjmp(errors_.jump) != 0) {
            return false;
        }
        while (info_.output_scanline < info_.output_height) {
            jpeg_read_scanlines(&info_, rows + info_.output_scanline,
                                info_.output_height - info_.output_scanline);
        }
        jpeg_finish_decompress(&info_);
        return true;
    }

    long imageWidth() const noexcept { return static_cast<long>(info_.image_width); }
    long imageHeight() const noexcept { return static_cast<long>(info_.image_height); }
    int width() const noexcept { return static_cast<int>(info_.output_width); }
    int height() const noexcept { return static_cast<int>(info_.output_height); }
    const char* message() const noexcept { return errors_.message; }

  private:
    ErrorManager errors_{};
    MemorySource source_{};
    jpeg_progress_mgr progress_{};
    jpeg_decompress_struct info_{};
};

}  // namespace

JpegImage JpegImage::decode(std::span<const std::uint8_t> file) {
    Decompression jpeg(file);
    if (!jpeg.readHeader()) {
        throw EJpegError(jpeg.message());
    }
    if (jpeg.imageWidth() > kMaxSide || jpeg.imageHeight() > kMaxSide) {
        throw EJpegTooLarge(jpeg.imageWidth(), jpeg.imageHeight(), kMaxSide);
    }
    if (!jpeg.start()) {
        throw EJpegError(jpeg.message());
    }
    const int width = jpeg.width();
    const int height = jpeg.height();
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    std::vector<std::uint8_t> pixels(stride * static_cast<std::size_t>(height));
    std::vector<JSAMPROW> rows(static_cast<std::size_t>(height));
    for (std::size_t y = 0; y < rows.size(); ++y) {
        rows[y] = pixels.data() + y * stride;
    }
    if (!jpeg.readRows(rows.data())) {
        throw EJpegError(jpeg.message());
    }
    return JpegImage(width, height, std::move(pixels));
}

JpegImage::Rgb JpegImage::pixel(int x, int y) const noexcept {
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                            static_cast<std::size_t>(x)) *
                           3;
    return Rgb{pixels_[at], pixels_[at + 1], pixels_[at + 2]};
}

}  // namespace marks
