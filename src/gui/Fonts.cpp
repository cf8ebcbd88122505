#include "Fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace marks::gui {

namespace {

const QString kFamily = QStringLiteral("MS Sans Serif");
const QString kFontFile = QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf");

bool& loaded() {
    static bool value = false;
    return value;
}

}  // namespace

void Fonts::load() {
    if (loaded()) {
        return;
    }
    loaded() = true;
    if (!QFontDatabase::families().contains(kFamily)) {
        QFontDatabase::addApplicationFont(kFontFile);
    }
}

bool Fonts::haveMsSansSerif() {
    load();
    return QFontDatabase::families().contains(kFamily) &&
           QFontDatabase::writingSystems(kFamily).contains(QFontDatabase::Cyrillic);
}

QFont Fonts::msSansSerif(int pixelHeight, bool bold) {
    QFont font(haveMsSansSerif() ? kFamily : QStringLiteral("DejaVu Sans"));
    font.setFamilies({font.family(), QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

}  // namespace marks::gui
