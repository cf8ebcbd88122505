// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>

namespace marks::gui {

// How a table's rows fall on pages. An empty row ends a district; a page
// takes whole districts while they fit, and a district that does not fit
// in what is left of a page starts the next one, when one page holds it.
// The empty rows where a page breaks are not printed at the break. Only a
// district longer than a page, or one that a page begins, is cut at the
// page's foot.
class Pagination {
  public:
    // The rows of one page: [first, end).
    struct PageRows {
        qsizetype first = 0;
        qsizetype end = 0;
        friend bool operator==(const PageRows&, const PageRows&) = default;
    };

    // `blank[i]` says whether row i is empty; a page holds at most
    // `perPage` rows, at least 1. An empty table is one empty page.
    static QList<PageRows> pages(const QList<bool>& blank, qsizetype perPage);
};

}  // namespace marks::gui
