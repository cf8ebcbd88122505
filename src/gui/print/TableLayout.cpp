// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/TableLayout.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QRegularExpression>

#include <algorithm>
#include <numeric>

namespace marks::gui {

namespace {

// A row is this many text lines high, the text centred in it.
constexpr qreal kRowLines = 1.5;
// Applied on both sides of a cell. At a logical 254 dpi one millimetre comes to 1 * 254 / 25.4 =
// 10 device pixels.
constexpr qreal kPaddingMillimetres = 1;
constexpr qreal kMillimetresPerInch = 25.4;
// Room for a heading's wrapped lines, far more than any needs.
constexpr qreal kTallEnough = 1e7;

qreal sum(const QList<qreal>& widths) {
    return std::accumulate(widths.begin(), widths.end(), qreal{0});
}

}  // namespace

// Measures every text once, so the width queries later work from stored numbers alone. The number
// of headings sets the number of columns: cells beyond it are ignored, short rows count as empty
// there, and a missing or negative share becomes 0. The device is kept by reference and must
// outlive the layout, since headingHeight() measures with it again.
TableLayout::TableLayout(const QStringList& headings, const QList<int>& shares,
                         const QList<QStringList>& rows, const QFont& font,
                         const QPaintDevice& device)
    : font_(font),
      device_(device),
      padding_(kPaddingMillimetres * device.logicalDpiX() / kMillimetresPerInch) {
    const QFontMetricsF metrics(font_, &device_);
    rowHeight_ = metrics.height() * kRowLines;
    const QRegularExpression spaces(QStringLiteral("\\s+"));
    for (qsizetype index = 0; index < headings.size(); ++index) {
        Column column{headings[index], std::max(0, shares.value(index)), 0, 0, 0};
        column.whole = metrics.horizontalAdvance(column.heading);
        // The widest word is the least room in which the heading can wrap without a word being
        // cut.
        for (const QString& word : column.heading.split(spaces, Qt::SkipEmptyParts)) {
            column.word = std::max(column.word, metrics.horizontalAdvance(word));
        }
        for (const QStringList& row : rows) {
            if (index < row.size() && !row[index].isEmpty()) {
                column.text = std::max(column.text, metrics.horizontalAdvance(row[index]));
            }
        }
        columns_ << column;
    }
}

// With cell text 40, heading 90, its widest word 50 and 21 to spare, this gives 111 on one line
// and 71 wrapped.
qreal TableLayout::fitted(const Column& column, bool wrapped) const {
    return std::max(column.text, wrapped ? column.word : column.whole) + spare();
}

// Cell texts are left out on purpose: at this width they may be cut, but the heading's words still
// fit.
qreal TableLayout::narrowest(const Column& column) const {
    return column.word + spare();
}

qreal TableLayout::spare() const {
    // A pixel more, or the layout's rounding may wrap a heading that fits.
    return 2 * padding_ + 1;
}

qreal TableLayout::neededWidth() const {
    qreal needed = 0;
    for (const Column& column : columns_) {
        needed += fitted(column, true);
    }
    return needed;
}

QList<qreal> TableLayout::columnWidths(qreal width) const {
    // The headings stay on one line where there is room for them so.
    qreal whole = 0;
    for (const Column& column : columns_) {
        // A column with a share counts with its heading wrapped either way, so its long heading
        // alone never makes the others wrap.
        whole += column.share > 0 ? fitted(column, true) : fitted(column, false);
    }
    const bool wrapped = whole > width;

    QList<qreal> widths;
    qreal fixed = 0;
    qreal shares = 0;
    qreal wanted = 0;
    qreal least = 0;
    for (const Column& column : columns_) {
        if (column.share > 0) {
            widths << 0;
            shares += column.share;
            wanted += fitted(column, true);
            least += narrowest(column);
        } else {
            widths << fitted(column, wrapped);
            fixed += widths.back();
        }
    }
    // Negative when the fixed columns alone overflow the page; both branches below then fail and
    // everything is scaled down.
    const qreal rest = width - fixed;
    if (shares > 0 && rest >= wanted) {
        // Each its whole text, and what is over in proportion.
        for (qsizetype index = 0; index < columns_.size(); ++index) {
            const Column& column = columns_[index];
            if (column.share > 0) {
                // With 300 left, 200 wanted and shares 1 and 3, the spare 100 is split into 25 and
                // 75.
                widths[index] = fitted(column, true) + (rest - wanted) * column.share / shares;
            }
        }
        return widths;
    }
    if (shares > 0 && rest >= least) {
        // Short texts stay whole; only the longest are cut, all at one
        // width, none narrower than its heading's words.
        const auto widthAt = [this](const Column& column, qreal level) {
            // The bounds are in order because fitted() is never below narrowest() for the same
            // column, as std::clamp requires.
            return std::clamp(level, narrowest(column), fitted(column, true));
        };
        // Bisects for the common width. The total grows with the level, and `low` only ever holds
        // a level whose total fits, starting from the least widths. With 300 left, full widths 80,
        // 200 and 250 and a minimum of 50 each, it settles at 110: 80 + 110 + 110.
        qreal low = 0;
        qreal high = width;
        constexpr int kHalvings = 60;
        for (int step = 0; step < kHalvings; ++step) {
            const qreal level = (low + high) / 2;
            qreal taken = 0;
            for (const Column& column : columns_) {
                taken += column.share > 0 ? widthAt(column, level) : 0;
            }
            (taken > rest ? high : low) = level;
        }
        for (qsizetype index = 0; index < columns_.size(); ++index) {
            if (columns_[index].share > 0) {
                widths[index] = widthAt(columns_[index], low);
            }
        }
        return widths;
    }
    // Paper too narrow even for that: everything in proportion, cut.
    for (qsizetype index = 0; index < columns_.size(); ++index) {
        if (columns_[index].share > 0) {
            widths[index] = narrowest(columns_[index]);
        }
    }
    const qreal total = sum(widths);
    // Without shares a table that fits keeps its natural widths and is not stretched. Otherwise
    // widths 300 and 200 on a page of 400 are scaled by 0.8 to 240 and 160.
    if (total > width && total > 0) {
        for (qreal& each : widths) {
            each *= width / total;
        }
    }
    return widths;
}

qreal TableLayout::headingHeight(const QList<qreal>& widths) const {
    const QFontMetricsF metrics(font_, &device_);
    qreal tallest = metrics.height();
    for (qsizetype index = 0; index < columns_.size() && index < widths.size(); ++index) {
        // Scaled columns can be narrower than their padding, so the room is kept at 1 or more.
        const qreal room = std::max<qreal>(1, widths[index] - 2 * padding_);
        const QRectF bounds = metrics.boundingRect(QRectF(0, 0, room, kTallEnough),
                                                   Qt::TextWordWrap, columns_[index].heading);
        tallest = std::max(tallest, bounds.height());
    }
    return tallest + rowHeight_ - metrics.height();
}

}  // namespace marks::gui
