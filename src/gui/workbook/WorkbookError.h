// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace marks::gui {

// Why a workbook was not written.
struct WorkbookError {
    enum class Cause {
        // The file or the library failed; nothing for the user to mend.
        NotWritten,
        // A text longer than a spreadsheet's cell holds.
        TextTooLong,
    };

    Cause cause = Cause::NotWritten;
    // The heading of the column with the too long text.
    QString column;

    // What the user can mend, or nothing.
    QString reason() const;
};

}  // namespace marks::gui
