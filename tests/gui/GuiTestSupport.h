// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTest>
#include <QWidget>

namespace marks::gui::test {

// Types Unicode text the way a keyboard would: each key goes to the widget
// that has the focus at that moment.
inline void typeText(QWidget* first, const QString& text) {
    for (const QChar character : text) {
        QWidget* widget =
            QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : first;
        const int key = character.toUpper().unicode();
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key(key), QString(character), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key(key), QString(character),
                            Qt::NoModifier);
    }
}

// Shows a window and makes it the active one, as a click on it would; false
// when it never becomes active.
[[nodiscard]] inline bool showAndActivate(QWidget& window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// The database beside the test program, as the program has it beside itself.
inline QString databasePath() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Data.fmy");
}

inline void writeDatabase(const QByteArray& bytes) {
    QFile file(databasePath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

inline QByteArray readDatabase() {
    QFile file(databasePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace marks::gui::test
