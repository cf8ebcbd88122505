// SPDX-License-Identifier: GPL-3.0-or-later
#include "workbook/WorkbookFile.h"

#include "arithmetic/ClassicLocaleScope.h"
#include "platform/LibraryPath.h"
#include "workbook/ColumnWidths.h"
#include "workbook/WorkbookCell.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace marks::gui {

namespace {

struct WorkbookFree {
    void operator()(lxw_workbook* workbook) const { lxw_workbook_free(workbook); }
};
using WorkbookHandle = std::unique_ptr<lxw_workbook, WorkbookFree>;

// The number formats in use, each added to the workbook once.
using NumberFormats = std::map<std::string, lxw_format*>;

lxw_format* numberFormat(lxw_workbook& book, NumberFormats& formats, const std::string& code) {
    auto [at, added] = formats.try_emplace(code, nullptr);
    if (added) {
        at->second = workbook_add_format(&book);
        format_set_num_format(at->second, code.c_str());
    }
    return at->second;
}

std::optional<WorkbookError> failureOf(lxw_error error, const QString& column) {
    if (error == LXW_NO_ERROR) {
        return std::nullopt;
    }
    if (error == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED) {
        return WorkbookError{WorkbookError::Cause::TextTooLong, column};
    }
    return WorkbookError{};
}

lxw_error writeCell(lxw_workbook& book, NumberFormats& formats, lxw_worksheet& worksheet,
                    lxw_row_t row, lxw_col_t column, const WorkbookCell& cell) {
    switch (cell.kind()) {
        case WorkbookCell::Kind::Empty:
            return LXW_NO_ERROR;
        case WorkbookCell::Kind::Number:
            return worksheet_write_number(&worksheet, row, column, cell.number(),
                                          numberFormat(book, formats, cell.format()));
        case WorkbookCell::Kind::Text:
            break;
    }
    return worksheet_write_string(&worksheet, row, column, cell.text().toUtf8().constData(),
                                  nullptr);
}

std::optional<WorkbookError> writeSheet(lxw_workbook& book, lxw_format& bold,
                                        NumberFormats& formats, const WorkbookSheet& sheet) {
    lxw_worksheet* worksheet = workbook_add_worksheet(&book, sheet.name.toUtf8().constData());
    if (worksheet == nullptr) {
        return WorkbookError{};
    }
    const auto columns = static_cast<lxw_col_t>(sheet.headings.size());
    ColumnWidths widths(columns);
    for (lxw_col_t column = 0; column < columns; ++column) {
        const QString& heading = sheet.headings[column];
        widths.fitHeading(column, heading);
        if (worksheet_write_string(worksheet, 0, column, heading.toUtf8().constData(), &bold) !=
            LXW_NO_ERROR) {
            return WorkbookError{};
        }
    }
    lxw_row_t row = 0;
    for (const QStringList& texts : sheet.rows) {
        ++row;
        for (lxw_col_t column = 0; column < columns && column < texts.size(); ++column) {
            const WorkbookCell cell = WorkbookCell::of(texts[column]);
            widths.fit(column, cell);
            if (auto failed = failureOf(writeCell(book, formats, *worksheet, row, column, cell),
                                        sheet.headings[column])) {
                return failed;
            }
        }
    }
    for (lxw_col_t column = 0; column < columns; ++column) {
        worksheet_set_column(worksheet, column, column, widths.width(column), nullptr);
    }
    worksheet_freeze_panes(worksheet, 1, 0);
    if (columns > 0) {
        worksheet_autofilter(worksheet, 0, 0, row, columns - 1);
    }
    return std::nullopt;
}

}  // namespace

WorkbookFile::WorkbookFile(QString title, QDateTime created)
    : title_(std::move(title)), created_(std::move(created)) {}

void WorkbookFile::add(WorkbookSheet sheet) {
    sheets_ << std::move(sheet);
}

std::optional<WorkbookError> WorkbookFile::save(const QString& path) const {
    // libxlsxwriter writes a whole file of its own: it goes to a private
    // folder first, and only a complete workbook replaces the target.
    // Its scratch files go there too, not to the system's folder for them.
    const QTemporaryDir scratch;
    if (!scratch.isValid()) {
        return WorkbookError{};
    }
    const QString written = scratch.filePath(QStringLiteral("workbook.xlsx"));
    if (std::optional<WorkbookError> failed = write(written, scratch.path())) {
        return failed;
    }
    QFile workbook(written);
    QSaveFile target(path);
    if (!workbook.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly) ||
        target.write(workbook.readAll()) != workbook.size() || !target.commit()) {
        return WorkbookError{};
    }
    return std::nullopt;
}

std::optional<WorkbookError> WorkbookFile::write(const QString& path,
                                                 const QString& scratch) const {
    // libxlsxwriter prints numbers with the C library: never with a
    // locale's decimal comma.
    const ClassicLocaleScope classic;
    QByteArray scratchName = LibraryPath::encode(scratch);
    lxw_workbook_options options{};
    options.tmpdir = scratchName.data();
    WorkbookHandle book(workbook_new_opt(LibraryPath::encode(path).constData(), &options));
    if (!book) {
        return WorkbookError{};
    }
    QByteArray title = title_.toUtf8();
    lxw_doc_properties properties{};
    properties.title = title.data();
    properties.created = static_cast<time_t>(created_.toSecsSinceEpoch());
    if (workbook_set_properties(book.get(), &properties) != LXW_NO_ERROR) {
        return WorkbookError{};
    }
    lxw_format* bold = workbook_add_format(book.get());
    format_set_bold(bold);
    NumberFormats formats;
    for (const WorkbookSheet& sheet : sheets_) {
        if (std::optional<WorkbookError> failed = writeSheet(*book, *bold, formats, sheet)) {
            return failed;
        }
    }
    if (workbook_close(book.release()) != LXW_NO_ERROR) {
        return WorkbookError{};
    }
    return std::nullopt;
}

}  // namespace marks::gui
