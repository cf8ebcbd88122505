// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>

namespace marks::gui {

// The map window's picture: a JPEG file held in memory, decoded whole by
// Qt's image reader into the form the screen paints fastest.
class MapPicture {
  public:
    // Neither side of a picture may be longer: a map is shown whole on a
    // screen, and this bounds the memory a header can ask for.
    static constexpr int kMaxSide = 4096;

    // Throws Exception with the JPEG library's message when the data is not
    // a JPEG file it decodes cleanly (empty, corrupt or cut short), and,
    // before taking the memory, when a side passes kMaxSide.
    static QImage decode(const QByteArray& file);
};

}  // namespace marks::gui
