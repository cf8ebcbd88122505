// SPDX-License-Identifier: GPL-3.0-or-later
#include "workbook/XlsxModule.h"

#include <QCoreApplication>

#if MARKS_WORKBOOK_MODULE
#include <cstring>

#include "platform/LibraryFile.h"
#include "workbook/XlsxInterface.h"
#else
#include "workbook/XlsxWriter.h"
#endif

namespace marks::gui {

namespace {

#if MARKS_WORKBOOK_MODULE
using Interface = const char* (*)();
using Write = void (*)(const XlsxBook*, XlsxBook::Outcome*);

// Kept loaded once it is the program's own: the next save finds it mapped.
// One that failed, or another build's, is tried again at the next save, so
// that a module put right while the program runs is taken.
std::variant<Write, WorkbookError::Cause> loadedWriter() {
    static LibraryFile module(XlsxModule::path());
    static Write write = nullptr;
    if (module.isLoaded()) {
        return write;
    }
    switch (module.load()) {
        case LibraryFile::Status::Loaded:
            break;
        case LibraryFile::Status::Missing:
            return WorkbookError::Cause::ModuleMissing;
        case LibraryFile::Status::NotLoaded:
            return WorkbookError::Cause::ModuleNotLoaded;
    }
    // Asked before it is handed anything: to another build's writer, our
    // book is of another layout.
    const auto askInterface = reinterpret_cast<Interface>(module.resolve("marks_xlsx_interface"));
    const char* answer = askInterface != nullptr ? askInterface() : nullptr;
    write = reinterpret_cast<Write>(module.resolve("marks_xlsx_write"));
    if (answer == nullptr || std::strcmp(answer, kXlsxInterface) != 0 || write == nullptr) {
        write = nullptr;
        module.unload();
        return WorkbookError::Cause::ModuleOfAnotherVersion;
    }
    return write;
}
#endif

}  // namespace

XlsxModule::Result XlsxModule::write(const XlsxBook& book) {
#if MARKS_WORKBOOK_MODULE
    const std::variant<Write, WorkbookError::Cause> writer = loadedWriter();
    if (const auto* cause = std::get_if<WorkbookError::Cause>(&writer)) {
        return WorkbookError{*cause, {}, path()};
    }
    XlsxBook::Outcome outcome;
    std::get<Write>(writer)(&book, &outcome);
    return outcome;
#else
    return XlsxWriter::write(book);
#endif
}

QString XlsxModule::path() {
#if MARKS_WORKBOOK_MODULE
    return QCoreApplication::applicationDirPath() + QStringLiteral("/" MARKS_WORKBOOK_MODULE_FILE);
#else
    return {};
#endif
}

}  // namespace marks::gui
