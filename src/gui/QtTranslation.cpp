// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtTranslation.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

namespace marks::gui {

namespace {

// Everything Qt's widgets and print support say is in qtbase; Debian's
// qt_ru.qm only names it and the multimedia catalogue.
const QString kCatalogue = QStringLiteral("qtbase_ru.qm");

}  // namespace

QString QtTranslation::cataloguePath() {
    const QString carried = QStringLiteral(":/translations/") + kCatalogue;
    if (QFileInfo::exists(carried)) {
        return carried;
    }
    return QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath)).filePath(kCatalogue);
}

bool QtTranslation::load(QTranslator& translator) {
    return translator.load(cataloguePath());
}

}  // namespace marks::gui
