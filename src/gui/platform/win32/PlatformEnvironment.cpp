// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PlatformEnvironment.h"

#include <QApplication>
#include <QByteArray>

namespace marks::gui {

void PlatformEnvironment::prepareBeforeApplication() {
    // The text is drawn with FreeType, as on Linux: the carried bitmap
    // strikes and Liberation Sans come out pixel for pixel the same, and the
    // system's own engine, which misreads the names of a bitmap face, is not
    // asked. Another platform, or a font engine named, is left as it is.
    QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty()) {
        platform = "windows";
    }
    if ((platform == "windows" || platform.startsWith("windows:")) &&
        !platform.contains("fontengine=")) {
        qputenv("QT_QPA_PLATFORM", platform + ":fontengine=freetype");
    }
}

void PlatformEnvironment::adjustApplication() {
    // The style the layout's sizes are held to on Linux too: the Windows
    // style's wider button frame would cut the longest caption by a pixel.
    QApplication::setStyle(QStringLiteral("Fusion"));
}

}  // namespace marks::gui
