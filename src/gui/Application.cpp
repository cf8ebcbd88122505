// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"

#include "ApplicationTitle.h"
#include "ErrorHandling.h"
#include "Fonts.h"
#include "SystemLocale.h"

#include <QEvent>

namespace marks::gui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(ApplicationTitle(applicationFilePath()));
    // The desktop entry's name without ".desktop": Wayland and X11 desktops
    // match the windows to the menu entry and its icon by it.
    setDesktopFileName(QStringLiteral(MARKS_APPLICATION_ID));
    setQuitOnLastWindowClosed(true);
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
