// SPDX-License-Identifier: GPL-3.0-or-later
#include "workbook/XlsxModule.h"

#include <QCoreApplication>
#include <QLibrary>

#if !MARKS_WORKBOOK_MODULE
#include "workbook/XlsxWriter.h"
#endif

namespace marks::gui {

namespace {

#if MARKS_WORKBOOK_MODULE
using Write = void (*)(const XlsxBook*, XlsxBook::Outcome*);

// Kept loaded once it is: the next save finds it mapped. One that failed
// is tried again at the next save.
Write loadedWriter() {
    static QLibrary module;
    if (!module.isLoaded()) {
        module.setFileName(XlsxModule::path());
        if (!module.load()) {
            return nullptr;
        }
    }
    return reinterpret_cast<Write>(module.resolve("marks_xlsx_write"));
}
#endif

}  // namespace

XlsxBook::Outcome XlsxModule::write(const XlsxBook& book) {
#if MARKS_WORKBOOK_MODULE
    const Write write = loadedWriter();
    if (write == nullptr) {
        return {};
    }
    XlsxBook::Outcome outcome;
    write(&book, &outcome);
    return outcome;
#else
    return XlsxWriter::write(book);
#endif
}

QString XlsxModule::path() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/marks_workbook");
}

}  // namespace marks::gui
