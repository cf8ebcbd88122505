// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>
#include <QWidget>

#include <locale.h>

#include "GuiTestMain.h"
#include "platform/DecimalSeparator.h"

namespace {

bool localeInstalled(const QByteArray& name) {
    locale_t probe = newlocale(LC_NUMERIC_MASK, name.constData(), static_cast<locale_t>(nullptr));
    if (probe == static_cast<locale_t>(nullptr)) {
        return false;
    }
    freelocale(probe);
    return true;
}

}  // namespace

// The decimal separator follows the user's numeric locale: read at start and
// again when the desktop announces a change, not before.
class LocaleTest : public QObject {
    Q_OBJECT

  private slots:
    void separatorFollowsTheAnnouncedChange_data() {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<char>("separator");
        QTest::newRow("Russian") << QByteArray("ru_RU.UTF-8") << ',';
        QTest::newRow("C") << QByteArray("C") << '.';
        QTest::newRow("unknown locale gives the full stop") << QByteArray("xx_XX.UTF-8") << '.';
    }

    void separatorFollowsTheAnnouncedChange() {
        QFETCH(QByteArray, locale);
        QFETCH(char, separator);
        if (locale == "ru_RU.UTF-8" && !localeInstalled(locale)) {
            QSKIP("the Russian locale is not installed");
        }
        const QByteArray saved = qgetenv("LC_ALL");
        marks::DecimalSeparator::set('#');
        qputenv("LC_ALL", locale);
        QWidget window;
        QCoreApplication::processEvents();
        QCOMPARE(marks::DecimalSeparator::current(), '#');

        QEvent change(QEvent::LocaleChange);
        QCoreApplication::sendEvent(&window, &change);
        QCOMPARE(marks::DecimalSeparator::current(), separator);
        qputenv("LC_ALL", saved);
    }
};

MARKS_GUI_TEST_MAIN(LocaleTest)
#include "LocaleTest.moc"
