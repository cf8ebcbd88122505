// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/MapPicture.h"

#include "Cp1251Codec.h"
#include "platform/Exception.h"

#include <QBuffer>
#include <QImageReader>
#include <QMessageLogContext>
#include <QString>

#include <cstring>
#include <string>

namespace marks::gui {

namespace {

// Where Qt's JPEG reader reports what the JPEG library says.
constexpr char kJpegCategory[] = "qt.gui.imageio.jpeg";
// Enough for a picture of kMaxSide by kMaxSide at four bytes a pixel.
constexpr int kAllocationLimitMb = MapPicture::kMaxSide * MapPicture::kMaxSide * 4 / (1024 * 1024);

// The JPEG library's messages while a picture is read. Its warnings mean
// damaged data that it would paper over with grey blocks; a picture decoded
// from them is not the picture, so they fail the decoding as its errors do.
class JpegMessages {
  public:
    JpegMessages() : previous_(qInstallMessageHandler(&JpegMessages::handle)) { current_ = this; }
    ~JpegMessages() {
        current_ = nullptr;
        qInstallMessageHandler(previous_);
    }
    JpegMessages(const JpegMessages&) = delete;
    JpegMessages& operator=(const JpegMessages&) = delete;

    const QString& first() const { return first_; }

  private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        JpegMessages* messages = current_;
        if (context.category != nullptr && std::strcmp(context.category, kJpegCategory) == 0) {
            if (messages->first_.isEmpty()) {
                messages->first_ = text;
            }
            return;
        }
        messages->previous_(type, context, text);
    }

    static inline JpegMessages* current_ = nullptr;
    QtMessageHandler previous_;
    QString first_;
};

std::string messageText(const QString& text) {
    return Cp1251Codec::encode(text).value_or(text.toStdString());
}

std::string tooLarge(const QSize& size) {
    const std::string side = std::to_string(MapPicture::kMaxSide);
    return "Picture of " + std::to_string(size.width()) + " x " + std::to_string(size.height()) +
           " pixels is larger than " + side + " x " + side;
}

}  // namespace

QImage MapPicture::decode(const QByteArray& file) {
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader::setAllocationLimit(kAllocationLimitMb);
    QImageReader reader(&buffer, QByteArrayLiteral("jpeg"));
    reader.setAutoDetectImageFormat(false);

    const JpegMessages messages;
    const QSize size = reader.size();
    if (size.width() > kMaxSide || size.height() > kMaxSide) {
        throw Exception(tooLarge(size));
    }
    QImage picture;
    const bool read = reader.read(&picture);
    if (!messages.first().isEmpty()) {
        throw Exception(messageText(messages.first()));
    }
    if (!read) {
        throw Exception(messageText(reader.errorString()));
    }
    return picture.convertToFormat(QImage::Format_RGB32);
}

}  // namespace marks::gui
