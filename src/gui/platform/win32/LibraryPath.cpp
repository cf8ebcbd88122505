// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/LibraryPath.h"

namespace marks::gui {

QByteArray LibraryPath::encode(const QString& path) {
    return path.toUtf8();
}

}  // namespace marks::gui
