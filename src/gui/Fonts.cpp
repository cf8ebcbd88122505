// SPDX-License-Identifier: GPL-3.0-or-later
#include "Fonts.h"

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

// The strikes built ahead of time (tools/make-fonts.py), one a file, each
// in both weights, with their ascents as the files give them (the font
// tests hold the files to these), so that none need be opened to learn it.
struct Strike {
    int pixelSize;
    int ascent;
};
constexpr Strike kStrikes[] = {{13, 11}, {16, 13}, {20, 16}};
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
    bool loaded = false;
    // Known once loaded; asking the font database lists every family.
    bool haveMsSansSerif = false;
    // Strike pixel size by ascent.
    std::map<int, int> strikes;
};

Registry& registry() {
    static Registry value;
    return value;
}

// Qt registers only the first strike of a bitmap font file, and synthesises
// bold only for outlines: the program carries one strike a file, bold drawn in.
void registerStrikes(Registry& fonts) {
    for (const auto& [pixelSize, ascent] : kStrikes) {
        for (const QLatin1StringView weight : {QLatin1StringView(""), QLatin1StringView("_bold")}) {
            QFile file(QStringLiteral(":/fonts/ms_sans_serif_%1%2.ttf").arg(pixelSize).arg(weight));
            if (!file.open(QIODevice::ReadOnly)) {
                continue;
            }
            if (QFontDatabase::addApplicationFontFromData(file.readAll()) >= 0) {
                fonts.strikes[ascent] = pixelSize;
            }
        }
    }
}

// Where no system font package brings the scalable face (Windows), the
// program carries it; the build embeds it there alone.
void registerCarriedFaces() {
    for (const QLatin1StringView name :
         {QLatin1StringView("LiberationSans-Regular"), QLatin1StringView("LiberationSans-Bold")}) {
        QFile file(QStringLiteral(":/fonts/%1.ttf").arg(name));
        if (file.open(QIODevice::ReadOnly)) {
            QFontDatabase::addApplicationFontFromData(file.readAll());
        }
    }
}

int strikeFor(const std::map<int, int>& strikes, int characterHeight);

// The bitmap strikes' own heights are about five quarters of their
// character heights (13 for 11, 20 for 16); that serves should they fail to register.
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

void Fonts::load() {
    Registry& fonts = registry();
    if (fonts.loaded) {
        return;
    }
    fonts.loaded = true;
    registerStrikes(fonts);
    registerCarriedFaces();
    const QString family = strikeFamily(kStrikes[0].pixelSize);
    fonts.haveMsSansSerif = QFontDatabase::families().contains(family) &&
                            QFontDatabase::writingSystems(family).contains(QFontDatabase::Cyrillic);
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
        const int pixelSize = strikeFor(registry().strikes, characterHeight);
        QFont font(strikeFamily(pixelSize));
        font.setFamilies(QStringList{strikeFamily(pixelSize)} + kScalableFamilies);
        font.setPixelSize(pixelSize);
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
    return font.family() == strikeFamily(font.pixelSize()) && haveMsSansSerif();
}

QString Fonts::strikeFamily(int pixelSize) {
    return QStringLiteral("MSSansSerif%1").arg(pixelSize);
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
