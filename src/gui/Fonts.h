#pragma once

#include <QFont>

namespace marks::gui {

// The program's typeface, "MS Sans Serif", loaded from the Wine fonts when
// they are installed, with a Cyrillic sans serif as the fallback.
class Fonts {
  public:
    // Registers the font file once; call after the application exists.
    static void load();
    static QFont msSansSerif(int pixelHeight, bool bold = false);
    static bool haveMsSansSerif();
};

}  // namespace marks::gui
