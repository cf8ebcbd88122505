// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/Pagination.h"

#include <algorithm>

namespace marks::gui {

namespace {

// The runs of rows with text, in order.
QList<Pagination::PageRows> districtsOf(const QList<bool>& blank) {
    QList<Pagination::PageRows> districts;
    for (qsizetype row = 0; row < blank.size(); ++row) {
        if (blank[row]) {
            continue;
        }
        if (districts.isEmpty() || districts.back().end != row) {
            districts.append({row, row});
        }
        districts.back().end = row + 1;
    }
    return districts;
}

}  // namespace

QList<Pagination::PageRows> Pagination::pages(const QList<bool>& blank, qsizetype perPage) {
    const qsizetype count = blank.size();
    QList<PageRows> districts = districtsOf(blank);
    QList<PageRows> pages;
    qsizetype top = 0;
    qsizetype district = 0;
    while (true) {
        const qsizetype foot = top + perPage;
        if (foot >= count) {
            pages.append({top, count});
            return pages;
        }
        qsizetype end = top;
        while (district < districts.size() && districts[district].end <= foot) {
            end = districts[district].end;
            ++district;
        }
        qsizetype next = district < districts.size() ? districts[district].first : count;
        if (next < foot) {
            // The district goes on past the foot: it moves on whole when a
            // page of its own holds it; else the foot cuts it.
            PageRows& across = districts[district];
            if (across.end - across.first > perPage) {
                end = foot;
                next = foot;
                across.first = foot;
            }
        }
        // A page of nothing but empty rows, at the very start, keeps them.
        if (end == top) {
            end = std::min(next, foot);
        }
        pages.append({top, end});
        if (next >= count) {
            return pages;
        }
        top = next;
    }
}

}  // namespace marks::gui
