// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"

#include "ApplicationTitle.h"
#include "ErrorHandling.h"
#include "Fonts.h"
#include "MenuEntry.h"
#include "QtTranslation.h"
#include "SystemLocale.h"

#include <QEvent>

namespace marks::gui {

namespace {

// On Windows the text is drawn with FreeType, as on Linux: the carried bitmap
// strikes and Liberation Sans come out pixel for pixel the same, and the
// system's own engine, which misreads the names of a bitmap face, is not
// asked. Another platform, or a font engine named, is left as it is.
int& withFreeTypeText(int& argc) {
#ifdef _WIN32
    QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty()) {
        platform = "windows";
    }
    if ((platform == "windows" || platform.startsWith("windows:")) &&
        !platform.contains("fontengine=")) {
        qputenv("QT_QPA_PLATFORM", platform + ":fontengine=freetype");
    }
#endif
    return argc;
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(withFreeTypeText(argc), argv) {
    setApplicationName(ApplicationTitle(applicationFilePath()));
    // Desktops show the windows under their menu entry's name and icon.
    MenuEntry::apply(MenuEntry::idFor(applicationDirPath()));
    setQuitOnLastWindowClosed(true);
#ifdef _WIN32
    // The style the layout's sizes are held to on Linux too: the Windows
    // style's wider button frame would cut the longest caption by a pixel.
    setStyle(QStringLiteral("Fusion"));
#endif
    if (QtTranslation::load(qtTexts_)) {
        installTranslator(&qtTexts_);
    }
    Fonts::load();
    setFont(Fonts::msSansSerif(11));
    SystemLocale::applyDecimalSeparator();
}

bool Application::notify(QObject* receiver, QEvent* event) {
    if (event->type() == QEvent::LocaleChange && receiver->isWidgetType()) {
        // Between events, never inside an operation.
        SystemLocale::applyDecimalSeparator();
    }
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ErrorHandling::show(std::current_exception());
        return true;
    }
}

}  // namespace marks::gui
