// SPDX-License-Identifier: GPL-3.0-or-later
#include "workbook/WorkbookFile.h"

#include "arithmetic/ClassicLocaleScope.h"
#include "platform/LibraryPath.h"
#include "workbook/ColumnWidths.h"
#include "workbook/WorkbookCell.h"
#include "workbook/XlsxBook.h"
#include "workbook/XlsxModule.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <string>
#include <utility>
#include <variant>

namespace marks::gui {

namespace {

std::string utf8(const QString& text) {
    return text.toStdString();
}

XlsxBook::Cell cellOf(const WorkbookCell& cell) {
    switch (cell.kind()) {
        case WorkbookCell::Kind::Empty:
            return {};
        case WorkbookCell::Kind::Number:
            return {XlsxBook::Cell::Kind::Number, {}, cell.number(), cell.format()};
        case WorkbookCell::Kind::Text:
            break;
    }
    return {XlsxBook::Cell::Kind::Text, utf8(cell.text()), 0.0, {}};
}

XlsxBook::Sheet sheetOf(const WorkbookSheet& sheet) {
    XlsxBook::Sheet book{utf8(sheet.name), {}, {}, {}};
    const qsizetype columns = sheet.headings.size();
    ColumnWidths widths(columns);
    for (qsizetype column = 0; column < columns; ++column) {
        widths.fitHeading(column, sheet.headings[column]);
        book.headings.push_back(utf8(sheet.headings[column]));
    }
    for (const QStringList& texts : sheet.rows) {
        std::vector<XlsxBook::Cell>& cells = book.rows.emplace_back();
        for (qsizetype column = 0; column < columns && column < texts.size(); ++column) {
            const WorkbookCell cell = WorkbookCell::of(texts[column]);
            widths.fit(column, cell);
            cells.push_back(cellOf(cell));
        }
    }
    for (qsizetype column = 0; column < columns; ++column) {
        book.widths.push_back(widths.width(column));
    }
    return book;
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
    XlsxBook book{LibraryPath::encode(path).toStdString(),
                  LibraryPath::encode(scratch).toStdString(),
                  utf8(title_),
                  static_cast<std::time_t>(created_.toSecsSinceEpoch()),
                  {}};
    for (const WorkbookSheet& sheet : sheets_) {
        book.sheets.push_back(sheetOf(sheet));
    }
    // libxlsxwriter prints numbers with the C library: never with a
    // locale's decimal comma.
    const ClassicLocaleScope classic;
    const XlsxModule::Result written = XlsxModule::write(book);
    if (const auto* noWriter = std::get_if<WorkbookError>(&written)) {
        return *noWriter;
    }
    const auto& outcome = std::get<XlsxBook::Outcome>(written);
    switch (outcome.status) {
        case XlsxBook::Outcome::Status::Written:
            return std::nullopt;
        case XlsxBook::Outcome::Status::TextTooLong:
            if (outcome.sheet < book.sheets.size() &&
                outcome.column < book.sheets[outcome.sheet].headings.size()) {
                const auto sheet = static_cast<qsizetype>(outcome.sheet);
                const auto column = static_cast<qsizetype>(outcome.column);
                return WorkbookError{WorkbookError::Cause::TextTooLong,
                                     sheets_[sheet].headings[column]};
            }
            break;
        case XlsxBook::Outcome::Status::NotWritten:
            break;
    }
    return WorkbookError{};
}

}  // namespace marks::gui
