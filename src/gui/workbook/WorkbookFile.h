// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

#include "workbook/WorkbookError.h"
#include "workbook/WorkbookSheet.h"

namespace marks::gui {

// A spreadsheet file (.xlsx), written by XlsxWriter (XlsxModule). Each sheet has its
// headings in bold in a frozen top row with an autofilter over the columns,
// and columns as wide as their texts (ColumnWidths); each cell is what
// WorkbookCell makes of its text.
class WorkbookFile {
  public:
    // The title and the date go into the workbook's properties.
    WorkbookFile(QString title, QDateTime created);

    void add(WorkbookSheet sheet);

    // Writes the workbook in place of `path`, all or nothing: a file that
    // is there keeps every byte when the save fails. Nothing when saved.
    std::optional<WorkbookError> save(const QString& path) const;

  private:
    std::optional<WorkbookError> write(const QString& path, const QString& scratch) const;

    QString title_;
    QDateTime created_;
    QList<WorkbookSheet> sheets_;
};

}  // namespace marks::gui
