// SPDX-License-Identifier: GPL-3.0-or-later
#include "workbook/XlsxWriter.h"

#include "workbook/XlsxInterface.h"

#include <xlsxwriter.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace marks::gui {

namespace {

using Outcome = XlsxBook::Outcome;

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

Outcome failed(Outcome::Status status = Outcome::Status::NotWritten, std::size_t sheet = 0,
               std::size_t column = 0) {
    return {status, sheet, column};
}

std::optional<Outcome> failureOf(lxw_error error, std::size_t sheet, std::size_t column) {
    if (error == LXW_NO_ERROR) {
        return std::nullopt;
    }
    if (error == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED) {
        return failed(Outcome::Status::TextTooLong, sheet, column);
    }
    return failed();
}

lxw_error writeCell(lxw_workbook& book, NumberFormats& formats, lxw_worksheet& worksheet,
                    lxw_row_t row, lxw_col_t column, const XlsxBook::Cell& cell) {
    switch (cell.kind) {
        case XlsxBook::Cell::Kind::Empty:
            return LXW_NO_ERROR;
        case XlsxBook::Cell::Kind::Number:
            return worksheet_write_number(&worksheet, row, column, cell.number,
                                          numberFormat(book, formats, cell.format));
        case XlsxBook::Cell::Kind::Text:
            break;
    }
    return worksheet_write_string(&worksheet, row, column, cell.text.c_str(), nullptr);
}

std::optional<Outcome> writeSheet(lxw_workbook& book, lxw_format& bold, NumberFormats& formats,
                                  const XlsxBook::Sheet& sheet, std::size_t index) {
    lxw_worksheet* worksheet = workbook_add_worksheet(&book, sheet.name.c_str());
    if (worksheet == nullptr) {
        return failed();
    }
    const auto columns = static_cast<lxw_col_t>(sheet.headings.size());
    for (lxw_col_t column = 0; column < columns; ++column) {
        if (worksheet_write_string(worksheet, 0, column, sheet.headings[column].c_str(), &bold) !=
            LXW_NO_ERROR) {
            return failed();
        }
    }
    lxw_row_t row = 0;
    for (const std::vector<XlsxBook::Cell>& cells : sheet.rows) {
        ++row;
        for (lxw_col_t column = 0; column < columns && column < cells.size(); ++column) {
            if (auto failure =
                    failureOf(writeCell(book, formats, *worksheet, row, column, cells[column]),
                              index, column)) {
                return failure;
            }
        }
    }
    for (lxw_col_t column = 0; column < columns && column < sheet.widths.size(); ++column) {
        worksheet_set_column(worksheet, column, column, sheet.widths[column], nullptr);
    }
    worksheet_freeze_panes(worksheet, 1, 0);
    if (columns > 0) {
        worksheet_autofilter(worksheet, 0, 0, row, columns - 1);
    }
    return std::nullopt;
}

}  // namespace

XlsxBook::Outcome XlsxWriter::write(const XlsxBook& book) {
    lxw_workbook_options options{};
    std::string scratch = book.scratch;
    options.tmpdir = scratch.data();
    WorkbookHandle workbook(workbook_new_opt(book.path.c_str(), &options));
    if (!workbook) {
        return failed();
    }
    std::string title = book.title;
    lxw_doc_properties properties{};
    properties.title = title.data();
    properties.created = book.created;
    if (workbook_set_properties(workbook.get(), &properties) != LXW_NO_ERROR) {
        return failed();
    }
    lxw_format* bold = workbook_add_format(workbook.get());
    format_set_bold(bold);
    NumberFormats formats;
    for (std::size_t index = 0; index < book.sheets.size(); ++index) {
        if (std::optional<Outcome> failure =
                writeSheet(*workbook, *bold, formats, book.sheets[index], index)) {
            return *failure;
        }
    }
    if (workbook_close(workbook.release()) != LXW_NO_ERROR) {
        return failed();
    }
    return {Outcome::Status::Written};
}

}  // namespace marks::gui

extern "C" const char* marks_xlsx_interface() {
    return marks::gui::kXlsxInterface;
}

extern "C" void marks_xlsx_write(const marks::gui::XlsxBook* book,
                                 marks::gui::XlsxBook::Outcome* outcome) {
    *outcome = marks::gui::XlsxWriter::write(*book);
}
