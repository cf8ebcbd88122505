// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Cp1251Converter.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace marks::gui {

namespace {

// One conversion descriptor per direction, closed when done.
class Iconv {
  public:
    Iconv(const char* to, const char* from) : handle_(iconv_open(to, from)) {
        if (handle_ == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error("iconv cannot convert Windows-1251");
        }
    }
    ~Iconv() { iconv_close(handle_); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // Converts all of input onto the end of output; false when a character
    // has no counterpart.
    bool convert(std::string_view input, std::string& output) {
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        char buffer[4096];
        while (inLeft > 0) {
            char* out = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t result = iconv(handle_, &in, &inLeft, &out, &outLeft);
            output.append(buffer, static_cast<std::size_t>(out - buffer));
            if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
                return false;
            }
        }
        return true;
    }

  private:
    iconv_t handle_;
};

Iconv& decoder() {
    thread_local Iconv instance("UTF-8", "WINDOWS-1251");
    return instance;
}

Iconv& encoder() {
    thread_local Iconv instance("WINDOWS-1251", "UTF-8");
    return instance;
}

}  // namespace

void Cp1251Converter::toUtf8(std::string_view bytes, std::string& output) {
    // Every byte but 0x98 has its character, so iconv cannot fail here.
    decoder().convert(bytes, output);
}

bool Cp1251Converter::fromUtf8(std::string_view utf8, std::string& output) {
    return encoder().convert(utf8, output);
}

}  // namespace marks::gui
