#include "Cp1251Codec.h"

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

    // Converts all of input; false when a character has no counterpart.
    bool convert(std::string_view input, std::string& output) {
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        output.clear();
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

QString Cp1251Codec::decode(std::string_view bytes) {
    std::string utf8;
    if (!decoder().convert(bytes, utf8)) {
        // Byte 0x98 is the one code point Windows-1251 leaves undefined; keep
        // it visible rather than lose the rest of the text.
        QString text;
        for (const char byte : bytes) {
            std::string one;
            text += decoder().convert(std::string_view(&byte, 1), one)
                        ? QString::fromUtf8(one.data(), static_cast<qsizetype>(one.size()))
                        : QChar(QChar::ReplacementCharacter);
        }
        return text;
    }
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::optional<std::string> Cp1251Codec::encode(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    std::string bytes;
    if (!encoder().convert(
            std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), bytes)) {
        return std::nullopt;
    }
    return bytes;
}

bool Cp1251Codec::canEncode(QChar character) {
    if (character.isSurrogate()) {
        return false;
    }
    return encode(QString(character)).has_value();
}

}  // namespace marks::gui
