#include "Fonts.h"

#include "FontDataError.h"
#include "SingleStrikeFonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QStringList>

#include <cstdlib>
#include <map>

namespace marks::gui {

namespace {

const QString kFamily = QStringLiteral("MS Sans Serif");
const QString kFallbackFamily = QStringLiteral("DejaVu Sans");
const QString kFontFile = QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf");

struct Registry {
    bool loaded = false;
    // Known once loaded; asking the font database lists every family.
    bool haveMsSansSerif = false;
    // Strike pixel size by ascent; empty when the file was registered whole.
    std::map<int, int> strikes;
};

Registry& registry() {
    static Registry value;
    return value;
}

// Qt registers only the first strike of a bitmap font file, and synthesises
// bold only for outlines; the copies carry one strike each, bold drawn in.
void registerStrikes(Registry& fonts) {
    QFile file(kFontFile);
    if (!file.open(QIODevice::ReadOnly)) {
        return;
    }
    const QByteArray bytes = file.readAll();
    try {
        const SingleStrikeFonts split(bytes);
        for (const SingleStrikeFonts::Face& face : split.faces()) {
            if (QFontDatabase::addApplicationFontFromData(face.file) >= 0) {
                fonts.strikes[face.ascent] = face.pixelSize;
            }
        }
    } catch (const FontDataError&) {
        QFontDatabase::addApplicationFontFromData(bytes);
    }
}

int strikeFor(const std::map<int, int>& strikes, int characterHeight) {
    int best = characterHeight;
    int distance = -1;
    for (const auto& [ascent, pixelSize] : strikes) {
        const int away = std::abs(ascent - characterHeight);
        if (distance < 0 || away < distance) {
            distance = away;
            best = pixelSize;
        }
    }
    return best;
}

}  // namespace

void Fonts::load() {
    Registry& fonts = registry();
    if (fonts.loaded) {
        return;
    }
    fonts.loaded = true;
    registerStrikes(fonts);
    fonts.haveMsSansSerif =
        QFontDatabase::families().contains(kFamily) &&
        QFontDatabase::writingSystems(kFamily).contains(QFontDatabase::Cyrillic);
}

bool Fonts::haveMsSansSerif() {
    load();
    return registry().haveMsSansSerif;
}

QFont Fonts::msSansSerif(int characterHeight, bool bold) {
    const bool bitmap = haveMsSansSerif();
    QFont font(bitmap ? kFamily : kFallbackFamily);
    font.setFamilies({font.family(), kFallbackFamily, QStringLiteral("Sans Serif")});
    font.setPixelSize(bitmap ? strikeFor(registry().strikes, characterHeight) : characterHeight);
    font.setBold(bold);
    return font;
}

}  // namespace marks::gui
