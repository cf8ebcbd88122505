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
