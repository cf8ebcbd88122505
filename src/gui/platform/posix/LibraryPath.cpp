// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/LibraryPath.h"

#include <QFile>

namespace marks::gui {

QByteArray LibraryPath::encode(const QString& path) {
    return QFile::encodeName(path);
}

}  // namespace marks::gui
