// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QTranslator;

namespace marks::gui {

// Qt's own texts in Russian, as the program's own are, whatever the user's
// locale: the file and print dialogs, the preview's tool tips and the
// standard buttons of Qt's questions. The program's boxes name their buttons
// themselves and are not touched.
class QtTranslation {
  public:
    // The catalogue carried inside the program when the build has one (the
    // Windows program and the portable build, whose Qt is linked in), else
    // the one in Qt's translations folder (Debian's qt6-translations-l10n).
    static QString cataloguePath();

    // Loads the catalogue into `translator`; false when there is none, and
    // Qt's texts then stay English.
    static bool load(QTranslator& translator);
};

}  // namespace marks::gui
