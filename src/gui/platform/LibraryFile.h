// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

namespace marks::gui {

// A library the program loads itself (the workbook module): that very file,
// by its full name, and nothing a loader would try in its stead (Qt's
// QLibrary tries other names and folders first, and runs whatever it finds
// there). Unloaded with the object.
class LibraryFile {
  public:
    enum class Status {
        Loaded,
        Missing,
        // Unreadable, no library of this system, cut short, or lacking a
        // library it needs.
        NotLoaded,
    };

    explicit LibraryFile(QString path);
    ~LibraryFile();
    LibraryFile(const LibraryFile&) = delete;
    LibraryFile& operator=(const LibraryFile&) = delete;

    Status load();
    void unload();
    bool isLoaded() const { return handle_ != nullptr; }
    // The loaded library's function of that name, or null.
    QFunctionPointer resolve(const char* name) const;

  private:
    QString path_;
    void* handle_ = nullptr;
};

}  // namespace marks::gui
