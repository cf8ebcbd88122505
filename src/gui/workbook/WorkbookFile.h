// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include "workbook/WorkbookSheet.h"

namespace marks::gui {

// A spreadsheet file (.xlsx), written by libxlsxwriter. Each sheet has its
// headings in bold in a frozen top row with an autofilter over the columns,
// and columns as wide as their texts. A cell the program reads as a number
// (NumberCell, with the decimal separator in force) is written as that
// number, shown with the text's own digits; every other text as it is.
class WorkbookFile {
  public:
    // The title and the date go into the workbook's properties.
    WorkbookFile(QString title, QDateTime created);

    void add(WorkbookSheet sheet);

    // Writes the workbook in place of `path`, all or nothing: a file that
    // is there keeps every byte when the save fails. On failure `reason`,
    // when given, says what the user can mend, or stays empty.
    bool save(const QString& path, QString* reason = nullptr) const;

  private:
    bool write(const QString& path, const QString& scratch, QString& reason) const;

    QString title_;
    QDateTime created_;
    QList<WorkbookSheet> sheets_;
};

}  // namespace marks::gui
