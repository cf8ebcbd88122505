// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>
#include <QWidget>

#ifdef _WIN32
#include <windows.h>
#else
#include <locale.h>
#endif

#include "GuiTestMain.h"
#include "platform/DecimalSeparator.h"

namespace {

#ifdef _WIN32
// The user's decimal symbol in the regional settings, as Control Panel sets
// it; kept for the test's length and then put back.
class UserDecimalSymbol {
  public:
    explicit UserDecimalSymbol(const QByteArray& symbol) {
        wchar_t saved[16] = {};
        ::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved, 16);
        saved_ = QString::fromWCharArray(saved);
        set(QString::fromUtf8(symbol));
    }
    UserDecimalSymbol(const UserDecimalSymbol&) = delete;
    UserDecimalSymbol& operator=(const UserDecimalSymbol&) = delete;
    ~UserDecimalSymbol() { set(saved_); }

  private:
    static void set(const QString& symbol) {
        ::SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL,
                         reinterpret_cast<const wchar_t*>(symbol.utf16()));
    }
    QString saved_;
};
#else
bool localeInstalled(const QByteArray& name) {
    locale_t probe = newlocale(LC_NUMERIC_MASK, name.constData(), static_cast<locale_t>(nullptr));
    if (probe == static_cast<locale_t>(nullptr)) {
        return false;
    }
    freelocale(probe);
    return true;
}

// The numeric locale of the environment, kept for the test's length.
class EnvironmentLocale {
  public:
    explicit EnvironmentLocale(const QByteArray& locale) : saved_(qgetenv("LC_ALL")) {
        qputenv("LC_ALL", locale);
    }
    EnvironmentLocale(const EnvironmentLocale&) = delete;
    EnvironmentLocale& operator=(const EnvironmentLocale&) = delete;
    ~EnvironmentLocale() { qputenv("LC_ALL", saved_); }

  private:
    QByteArray saved_;
};
#endif

}  // namespace

// The decimal separator follows the user's number settings (the numeric
// locale; on Windows the regional settings' decimal symbol): read at start
// and again when the desktop announces a change, not before.
class LocaleTest : public QObject {
    Q_OBJECT

  private slots:
    void separatorFollowsTheAnnouncedChange_data() {
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<char>("separator");
#ifdef _WIN32
        QTest::newRow("comma") << QByteArray(",") << ',';
        QTest::newRow("full stop") << QByteArray(".") << '.';
#else
        QTest::newRow("Russian") << QByteArray("ru_RU.UTF-8") << ',';
        QTest::newRow("C") << QByteArray("C") << '.';
        QTest::newRow("unknown locale gives the full stop") << QByteArray("xx_XX.UTF-8") << '.';
#endif
    }

    void separatorFollowsTheAnnouncedChange() {
        QFETCH(QByteArray, setting);
        QFETCH(char, separator);
        marks::DecimalSeparator::set('#');
#ifdef _WIN32
        const UserDecimalSymbol user(setting);
#else
        if (setting == "ru_RU.UTF-8" && !localeInstalled(setting)) {
            QSKIP("the Russian locale is not installed");
        }
        const EnvironmentLocale user(setting);
#endif
        QWidget window;
        QCoreApplication::processEvents();
        QCOMPARE(marks::DecimalSeparator::current(), '#');

        QEvent change(QEvent::LocaleChange);
        QCoreApplication::sendEvent(&window, &change);
        QCOMPARE(marks::DecimalSeparator::current(), separator);
    }
};

MARKS_GUI_TEST_MAIN(LocaleTest)
#include "LocaleTest.moc"
