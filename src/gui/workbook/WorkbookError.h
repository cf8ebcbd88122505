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
        // The writer's module beside the program is not there, does not
        // load, or is another build's: the program itself is not whole.
        ModuleMissing,
        ModuleNotLoaded,
        ModuleOfAnotherVersion,
    };

    Cause cause = Cause::NotWritten;
    // The heading of the column with the too long text.
    QString column = {};
    // The module's file.
    QString module = {};

    // What the user can mend about the file, or nothing.
    QString reason() const;
    // What the box says instead of the file's failure when the program is
    // not whole, or nothing.
    QString failure() const;
};

}  // namespace marks::gui
