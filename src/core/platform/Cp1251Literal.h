// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace marks {

// A Windows-1251 string built at compile time from a UTF-8 literal, so the
// core's Russian texts can be written legibly. Only ASCII and the Russian
// alphabet (with Ё/ё) are accepted; anything else fails to compile.
template <std::size_t N>
class Cp1251Literal {
  public:
    consteval Cp1251Literal(const char8_t (&utf8)[N]) {  // NOLINT: implicit by design
        std::size_t in = 0;
        while (in + 1 < N) {
            const unsigned char lead = static_cast<unsigned char>(utf8[in]);
            if (lead < 0x80) {
                bytes_[size_++] = static_cast<char>(lead);
                in += 1;
                continue;
            }
            if ((lead & 0xE0) != 0xC0 || in + 1 >= N - 1) {
                throw "only ASCII and Russian letters are supported";
            }
            const unsigned cont = static_cast<unsigned char>(utf8[in + 1]);
            const unsigned code = ((lead & 0x1Fu) << 6) | (cont & 0x3Fu);
            bytes_[size_++] = static_cast<char>(encode(code));
            in += 2;
        }
    }

    constexpr std::string_view view() const { return {bytes_, size_}; }
    std::string str() const { return std::string(view()); }
    constexpr operator std::string_view() const { return view(); }  // NOLINT

  private:
    static consteval unsigned char encode(unsigned code) {
        if (code >= 0x410 && code <= 0x44F) {
            return static_cast<unsigned char>(0xC0 + (code - 0x410));
        }
        if (code == 0x401) {
            return 0xA8;  // Ё
        }
        if (code == 0x451) {
            return 0xB8;  // ё
        }
        throw "only ASCII and Russian letters are supported";
    }

    char bytes_[N] = {};
    std::size_t size_ = 0;
};

}  // namespace marks
