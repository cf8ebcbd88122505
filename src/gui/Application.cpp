// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"

#include "ApplicationTitle.h"
#include "ErrorHandling.h"
#include "Fonts.h"
#include "MenuEntry.h"
#include "QtTranslation.h"
#include "platform/PlatformEnvironment.h"
#include "platform/SystemLocale.h"

#include <QEvent>

namespace marks::gui {

// Names, texts, fonts and the decimal separator are set up once at construction; after that,
// events pass through notify(), which reapplies the separator and catches what handlers throw.
Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(ApplicationTitle(applicationFilePath()));
    // Desktops show the windows under their menu entry's name and icon.
    MenuEntry::apply(MenuEntry::idFor(applicationDirPath()));
    setQuitOnLastWindowClosed(true);
    PlatformEnvironment::adjustApplication();
    if (QtTranslation::load(qtTexts_)) {
        // Qt does not take ownership, so the translator is a member.
        installTranslator(&qtTexts_);
    }
    Fonts::load();
    // 11 is a character height, not a pixel size: at ratio 1.0 the registered strike with ascent
    // 11 gives 13 pixels.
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
        // Reports the event as handled, though its handler was cut short.
        return true;
    }
}

}  // namespace marks::gui
