// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QTranslator>

namespace marks::gui {

// The application object: sets the title from the program file, names the
// menu entry the windows belong to, loads the fonts and Qt's Russian texts,
// keeps the decimal separator in step with the desktop's locale, and shows
// any error that slips past an event handler instead of ending.
class Application : public QApplication {
    Q_OBJECT

  public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

  private:
    QTranslator qtTexts_;
};

}  // namespace marks::gui
