// SPDX-License-Identifier: GPL-3.0-or-later
#include "workbook/WorkbookFile.h"

#include "Cp1251Codec.h"
#include "arithmetic/ClassicLocaleScope.h"
#include "platform/LibraryPath.h"
#include "statistics/NumberCell.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace marks::gui {

namespace {

// Widths are in the spreadsheet's units, the width of a digit; letters are
// a little wider, and the filter's button takes room beside a heading.
constexpr double kLetterWidth = 1.05;
constexpr double kPadding = 2;
constexpr double kFilterButton = 2;
constexpr double kWidestColumn = 255;
// The most characters a spreadsheet's cell holds.
constexpr int kLongestText = 32767;

struct WorkbookFree {
    void operator()(lxw_workbook* workbook) const { lxw_workbook_free(workbook); }
};
using WorkbookHandle = std::unique_ptr<lxw_workbook, WorkbookFree>;

}  // namespace

WorkbookFile::WorkbookFile(QString title, QDateTime created)
    : title_(std::move(title)), created_(std::move(created)) {}

void WorkbookFile::add(WorkbookSheet sheet) {
    sheets_ << std::move(sheet);
}

bool WorkbookFile::save(const QString& path, QString* reason) const {
    QString why;
    // libxlsxwriter writes a whole file of its own: it goes to a private
    // folder first, and only a complete workbook replaces the target.
    // Its scratch files go there too, not to the system's folder for them.
    const QTemporaryDir scratch;
    bool saved = scratch.isValid();
    if (saved) {
        const QString written = scratch.filePath(QStringLiteral("workbook.xlsx"));
        QFile workbook(written);
        QSaveFile target(path);
        saved = write(written, scratch.path(), why) && workbook.open(QIODevice::ReadOnly) &&
                target.open(QIODevice::WriteOnly) &&
                target.write(workbook.readAll()) == workbook.size() && target.commit();
    }
    if (!saved && reason != nullptr) {
        *reason = why;
    }
    return saved;
}

bool WorkbookFile::write(const QString& path, const QString& scratch, QString& reason) const {
    // libxlsxwriter prints numbers with the C library: never with a
    // locale's decimal comma.
    const ClassicLocaleScope classic;
    QByteArray scratchName = LibraryPath::encode(scratch);
    lxw_workbook_options options{};
    options.tmpdir = scratchName.data();
    WorkbookHandle book(workbook_new_opt(LibraryPath::encode(path).constData(), &options));
    if (!book) {
        return false;
    }
    QByteArray title = title_.toUtf8();
    lxw_doc_properties properties{};
    properties.title = title.data();
    properties.created = static_cast<time_t>(created_.toSecsSinceEpoch());
    if (workbook_set_properties(book.get(), &properties) != LXW_NO_ERROR) {
        return false;
    }
    lxw_format* bold = workbook_add_format(book.get());
    format_set_bold(bold);
    std::map<std::string, lxw_format*> numberFormats;
    const auto numberFormat = [&](const std::string& code) {
        auto [at, added] = numberFormats.try_emplace(code, nullptr);
        if (added) {
            at->second = workbook_add_format(book.get());
            format_set_num_format(at->second, code.c_str());
        }
        return at->second;
    };

    for (const WorkbookSheet& sheet : sheets_) {
        lxw_worksheet* worksheet =
            workbook_add_worksheet(book.get(), sheet.name.toUtf8().constData());
        if (worksheet == nullptr) {
            return false;
        }
        const auto columns = static_cast<lxw_col_t>(sheet.headings.size());
        std::vector<double> widths(columns, 0);
        const auto widen = [&](lxw_col_t column, const QString& text, double extra) {
            widths[column] =
                std::max(widths[column], static_cast<double>(text.size()) * kLetterWidth + extra);
        };
        for (lxw_col_t column = 0; column < columns; ++column) {
            const QString& heading = sheet.headings[column];
            widen(column, heading, kPadding + kFilterButton);
            if (worksheet_write_string(worksheet, 0, column, heading.toUtf8().constData(), bold) !=
                LXW_NO_ERROR) {
                return false;
            }
        }
        lxw_row_t row = 0;
        for (const QStringList& texts : sheet.rows) {
            ++row;
            for (lxw_col_t column = 0; column < columns && column < texts.size(); ++column) {
                const QString& text = texts[column];
                if (text.isEmpty()) {
                    continue;
                }
                const std::optional<std::string> bytes = Cp1251Codec::encode(text);
                const std::optional<NumberCell> number =
                    bytes ? NumberCell::read(*bytes) : std::nullopt;
                lxw_error written = LXW_NO_ERROR;
                if (number) {
                    written = worksheet_write_number(worksheet, row, column, number->value(),
                                                     numberFormat(number->format()));
                    // A number shows its digits without the spaces around
                    // them, and an exponent in the format's few places.
                    const std::string& format = number->format();
                    widen(column,
                          format.find('E') == std::string::npos ? text.trimmed()
                                                                : QString::fromStdString(format),
                          kPadding);
                } else {
                    written = worksheet_write_string(worksheet, row, column,
                                                     text.toUtf8().constData(), nullptr);
                    widen(column, text, kPadding);
                }
                if (written == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED) {
                    reason = QStringLiteral(
                                 "В столбце «%1» есть текст длиннее %2 знаков: ячейка таблицы "
                                 "столько не вмещает.")
                                 .arg(sheet.headings[column])
                                 .arg(kLongestText);
                    return false;
                }
                if (written != LXW_NO_ERROR) {
                    return false;
                }
            }
        }
        for (lxw_col_t column = 0; column < columns; ++column) {
            worksheet_set_column(worksheet, column, column, std::min(widths[column], kWidestColumn),
                                 nullptr);
        }
        worksheet_freeze_panes(worksheet, 1, 0);
        if (columns > 0) {
            worksheet_autofilter(worksheet, 0, 0, row, columns - 1);
        }
    }
    return workbook_close(book.release()) == LXW_NO_ERROR;
}

}  // namespace marks::gui
