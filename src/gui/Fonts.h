#pragma once

#include <QFont>

namespace marks::gui {

// The program's typeface, "MS Sans Serif", loaded from the Wine fonts when
// they are installed, with a Cyrillic sans serif as the fallback.
class Fonts {
  public:
    // Registers the font once; call after the application exists.
    static void load();
    // `characterHeight` is the layout's character height (a negative font
    // height there): a bitmap strike answers it with its ascent, so 11 takes
    // the 13 pixel strike and 16 the 20 pixel one; a scalable font with its
    // em size.
    static QFont msSansSerif(int characterHeight, bool bold = false);
    static bool haveMsSansSerif();
};

}  // namespace marks::gui
