// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded (LD_PRELOAD) into a program on the xcb platform that the
// start-up benchmark starts: when the program first puts a painted image on
// a window, through the X library's shared-memory or plain image request, a
// line on file descriptor 3 says so and the program ends there. Unlike
// FirstPaintProbe it needs no Qt library to stand in front of, so it tells a
// program whose Qt is linked in as it tells one on the system's Qt.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>

namespace {

[[noreturn]] void report(bool called) {
    static const char kLine[] = "painted\n";
    const bool told = write(3, kLine, sizeof kLine - 1) == sizeof kLine - 1;
    _exit(told && called ? 0 : 1);
}

}  // namespace

// The argument lists as libxcb-shm and libxcb declare them.
extern "C" unsigned xcb_shm_put_image(void* c, std::uint32_t drawable, std::uint32_t gc,
                                      std::uint16_t total_width, std::uint16_t total_height,
                                      std::uint16_t src_x, std::uint16_t src_y,
                                      std::uint16_t src_width, std::uint16_t src_height,
                                      std::int16_t dst_x, std::int16_t dst_y, std::uint8_t depth,
                                      std::uint8_t format, std::uint8_t send_event,
                                      std::uint32_t shmseg, std::uint32_t offset) {
    using Function = unsigned (*)(void*, std::uint32_t, std::uint32_t, std::uint16_t, std::uint16_t,
                                  std::uint16_t, std::uint16_t, std::uint16_t, std::uint16_t,
                                  std::int16_t, std::int16_t, std::uint8_t, std::uint8_t,
                                  std::uint8_t, std::uint32_t, std::uint32_t);
    const auto next = reinterpret_cast<Function>(dlsym(RTLD_NEXT, "xcb_shm_put_image"));
    if (next != nullptr) {
        next(c, drawable, gc, total_width, total_height, src_x, src_y, src_width, src_height, dst_x,
             dst_y, depth, format, send_event, shmseg, offset);
    }
    report(next != nullptr);
}

extern "C" unsigned xcb_put_image(void* c, std::uint8_t format, std::uint32_t drawable,
                                  std::uint32_t gc, std::uint16_t width, std::uint16_t height,
                                  std::int16_t dst_x, std::int16_t dst_y, std::uint8_t left_pad,
                                  std::uint8_t depth, std::uint32_t data_len,
                                  const std::uint8_t* data) {
    using Function = unsigned (*)(void*, std::uint8_t, std::uint32_t, std::uint32_t, std::uint16_t,
                                  std::uint16_t, std::int16_t, std::int16_t, std::uint8_t,
                                  std::uint8_t, std::uint32_t, const std::uint8_t*);
    const auto next = reinterpret_cast<Function>(dlsym(RTLD_NEXT, "xcb_put_image"));
    if (next != nullptr) {
        next(c, format, drawable, gc, width, height, dst_x, dst_y, left_pad, depth, data_len, data);
    }
    report(next != nullptr);
}
