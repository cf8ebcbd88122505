// SPDX-License-Identifier: GPL-3.0-or-later
#include "Fonts.h"

#include "FontDataError.h"
#include "SingleStrikeFonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace marks::gui {

namespace {

const QString kFamily = QStringLiteral("MS Sans Serif");
const QString kBitmapFile = QStringLiteral("ms_sans_serif.ttf");
// The scalable faces in order of preference: Liberation Sans
// (fonts-liberation2), whose widths at these sizes come within a few pixels
// of the bitmap face's and whose bold is a drawn one; DejaVu Sans, which
// every Qt desktop has, as the last resort.
const QStringList kScalableFamilies{QStringLiteral("Liberation Sans"),
                                    QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")};
// A bitmap face drawn bold by overstriking reaches one pixel past its last
// advance, and the platform's text extent counts that pixel.
constexpr int kBoldOverhang = 1;
// A size at which a face's line height is measured to a small fraction.
constexpr int kProbeSize = 100;

struct Registry {
#ifdef Q_OS_WIN
    // No Wine here: a copy of its face in the program's "fonts" folder when
    // one was installed there; without it, the system's own MS Sans Serif
    // serves if the font database lists it.
    QString wineDirectory;
#else
    QString wineDirectory = QStringLiteral("/usr/share/wine/fonts");
#endif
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
    QFile file(fonts.wineDirectory + QLatin1Char('/') + kBitmapFile);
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

int strikeFor(const std::map<int, int>& strikes, int characterHeight);

// The bitmap strikes' own heights are about five quarters of their
// character heights (13 for 11, 20 for 16); that serves when they are missing.
int strikeHeight(int characterHeight) {
    const Registry& fonts = registry();
    return fonts.strikes.empty() ? characterHeight * 5 / 4
                                 : strikeFor(fonts.strikes, characterHeight);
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

void Fonts::setWineFontDirectory(const QString& directory) {
    registry().wineDirectory = directory;
}

void Fonts::load() {
    Registry& fonts = registry();
    if (fonts.loaded) {
        return;
    }
    fonts.loaded = true;
    if (fonts.wineDirectory.isEmpty()) {
        fonts.wineDirectory = QCoreApplication::applicationDirPath() + QStringLiteral("/fonts");
    }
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
    // The highest ratio of the screens: a window may be shown on any of them.
    const qreal ratio = qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0;
    return msSansSerif(characterHeight, bold, ratio);
}

QFont Fonts::msSansSerif(int characterHeight, bool bold, qreal devicePixelRatio) {
    // A strike fits the screen only pixel for pixel; scaled, its glyphs
    // would stay small with gaps between them.
    if (haveMsSansSerif() && devicePixelRatio == 1.0) {
        QFont font(kFamily);
        font.setFamilies(QStringList{kFamily} + kScalableFamilies);
        font.setPixelSize(strikeFor(registry().strikes, characterHeight));
        font.setBold(bold);
        return font;
    }
    QFont font(kScalableFamilies.front());
    font.setFamilies(kScalableFamilies);
    font.setBold(bold);
    // As tall as the strike it stands for: its line, ascent and descent, no
    // higher than the strike's height. The bitmap face has more room above
    // its letters than scalable ones, so its character height alone would
    // make them smaller than at 96 dpi.
    font.setPixelSize(kProbeSize);
    const qreal linePerPixel = QFontMetricsF(font).height() / kProbeSize;
    font.setPixelSize(std::max(1, static_cast<int>(strikeHeight(characterHeight) / linePerPixel)));
    return font;
}

bool Fonts::isBitmap(const QFont& font) {
    return font.family() == kFamily && haveMsSansSerif();
}

int Fonts::textWidth(const QFont& font, const QString& text) {
    const QFontMetrics metrics(font);
    int width = metrics.horizontalAdvance(text);
    if (font.bold() && isBitmap(font) && !text.isEmpty()) {
        width += kBoldOverhang;
    }
    // A scalable glyph may reach past its advance; the text is never cut.
    return std::max(width, metrics.boundingRect(text).right() + 1);
}

}  // namespace marks::gui
