// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <string>

namespace marks::gui {

// What a grid's cell text becomes in a workbook: an empty cell, a text as
// it is, or, when the program reads the text as a number (NumberCell, with
// the decimal separator in force), that number, with a format that shows
// the text's own digits.
class WorkbookCell {
  public:
    enum class Kind { Empty, Text, Number };

    static WorkbookCell of(const QString& text);

    Kind kind() const { return kind_; }
    const QString& text() const { return text_; }
    // A number's value and format; 0 and none for the other kinds.
    double number() const { return number_; }
    const std::string& format() const { return format_; }
    // What a spreadsheet shows of the cell, for its column's width.
    QString shown() const;

  private:
    WorkbookCell(Kind kind, QString text, double number, std::string format);

    Kind kind_;
    QString text_;
    double number_;
    std::string format_;
};

}  // namespace marks::gui
