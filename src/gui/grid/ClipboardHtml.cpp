// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid/ClipboardHtml.h"

#include "Cp1251Codec.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace marks::gui {

namespace {

QString escaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar character : text) {
        const char16_t code = character.unicode();
        if (code == u'&') {
            out += QLatin1String("&amp;");
        } else if (code == u'<') {
            out += QLatin1String("&lt;");
        } else if (code == u'>') {
            out += QLatin1String("&gt;");
        } else if (code == u'"') {
            out += QLatin1String("&quot;");
        } else if (code < 0x20 && code != u'\t' && code != u'\n') {
            // Markup may not hold these as they stand. (A reference to 128
            // to 159 would be read as a Windows-1252 character instead.)
            out += QStringLiteral("&#%1;").arg(static_cast<unsigned>(code));
        } else {
            out += character;
        }
    }
    return out;
}

QTextTable* firstTable(QTextFrame* frame) {
    for (QTextFrame* child : frame->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child)) {
            return table;
        }
        if (QTextTable* inner = firstTable(child)) {
            return inner;
        }
    }
    return nullptr;
}

QString cellText(const QTextTableCell& cell) {
    QTextCursor cursor = cell.firstCursorPosition();
    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    QString text = cursor.selectedText();
    // The source's own line end after a <br>, which some spreadsheets write,
    // is layout of the markup; the <br> alone is the cell's line break.
    text.replace(QStringLiteral("\u2028\u2029"), QString(QChar::LineSeparator));
    // A line break at the very end shows no line of its own; spreadsheets
    // write an empty cell as one.
    if (text.endsWith(QChar::LineSeparator)) {
        text.chop(1);
    }
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

}  // namespace

QString ClipboardHtml::format(const CellBlock& cells) {
    // The charset is named so that a reader that does not take it from the
    // clipboard's type still reads UTF-8. pre-wrap keeps each space and tab.
    QString html = QStringLiteral(
        "<html><head><meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\">"
        "</head><body><table>\n");
    for (int row = 0; row < cells.rows(); ++row) {
        html += QLatin1String("<tr>");
        for (int column = 0; column < cells.columns(); ++column) {
            html += QLatin1String("<td style=\"white-space:pre-wrap\">");
            html += escaped(Cp1251Codec::decode(cells.cell(column, row)));
            html += QLatin1String("</td>");
        }
        html += QLatin1String("</tr>\n");
    }
    html += QLatin1String("</table></body></html>\n");
    return html;
}

std::optional<CellBlock> ClipboardHtml::parse(const QString& html) {
    QTextDocument document;
    // Spreadsheets put a cell's text in its <td> as it stands: every space
    // and tab of it counts.
    document.setDefaultStyleSheet(QStringLiteral("td, th { white-space: pre-wrap }"));
    document.setHtml(html);
    const QTextTable* table = firstTable(document.rootFrame());
    if (table == nullptr) {
        return std::nullopt;
    }
    CellBlock cells(table->columns(), table->rows());
    for (int row = 0; row < table->rows(); ++row) {
        for (int column = 0; column < table->columns(); ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            if (cell.row() == row && cell.column() == column) {
                cells.cell(column, row) = cellText(cell).toStdString();
            }
        }
    }
    return cells;
}

}  // namespace marks::gui
