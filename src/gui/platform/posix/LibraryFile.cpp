// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/LibraryFile.h"

#include "platform/MappedFiles.h"

#include <dlfcn.h>
#include <elf.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <bit>
#include <cstring>
#include <utility>

namespace marks::gui {

namespace {

template <typename Value>
bool readAt(QFile& file, qint64 offset, Value& value) {
    return file.seek(offset) &&
           file.read(reinterpret_cast<char*>(&value), sizeof value) == qint64{sizeof value};
}

// Whether a loadable segment, or the table that lists them, runs past the end.
template <typename FileHeader, typename SegmentHeader>
bool segmentsCutShort(QFile& file) {
    const auto size = static_cast<quint64>(file.size());
    FileHeader header;
    if (!readAt(file, 0, header)) {
        return true;
    }
    if (header.e_phentsize != sizeof(SegmentHeader)) {
        return false;
    }
    for (unsigned index = 0; index < header.e_phnum; ++index) {
        SegmentHeader segment;
        if (!readAt(file, static_cast<qint64>(header.e_phoff + index * sizeof segment), segment)) {
            return true;
        }
        if (segment.p_type == PT_LOAD &&
            (segment.p_filesz > size || segment.p_offset > size - segment.p_filesz)) {
            return true;
        }
    }
    return false;
}

// Whether the file is an ELF object cut short of what the loader maps of
// it, as a copy stopped halfway leaves it: the loader takes such a file,
// and the program dies at the first read past its end. Any other file the
// loader refuses itself.
bool isCutShort(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray ident = file.peek(EI_NIDENT);
    if (ident.size() < SELFMAG || std::memcmp(ident.constData(), ELFMAG, SELFMAG) != 0) {
        return false;
    }
    if (ident.size() < EI_NIDENT) {
        return true;
    }
    // Another system's object: the loader refuses it unread.
    constexpr char kNativeOrder =
        std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB;
    if (ident[EI_DATA] != kNativeOrder) {
        return false;
    }
    switch (ident[EI_CLASS]) {
        case ELFCLASS64:
            return segmentsCutShort<Elf64_Ehdr, Elf64_Phdr>(file);
        case ELFCLASS32:
            return segmentsCutShort<Elf32_Ehdr, Elf32_Phdr>(file);
        default:
            return false;
    }
}

}  // namespace

LibraryFile::LibraryFile(QString path) : path_(std::move(path)) {}

LibraryFile::~LibraryFile() {
    unload();
}

LibraryFile::Status LibraryFile::load() {
    if (handle_ != nullptr) {
        return Status::Loaded;
    }
    if (!QFileInfo::exists(path_)) {
        return Status::Missing;
    }
    if (isCutShort(path_)) {
        return Status::NotLoaded;
    }
    // A name with a slash is that file alone to the loader: no search path,
    // no other folder. Every symbol now, so that a library it lacks fails
    // here and not in the middle of a call.
    handle_ = dlopen(QFile::encodeName(path_).constData(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        return Status::NotLoaded;
    }
    MappedFiles::keepRemoteInMemory();
    return Status::Loaded;
}

void LibraryFile::unload() {
    if (handle_ != nullptr) {
        dlclose(handle_);
        handle_ = nullptr;
    }
}

QFunctionPointer LibraryFile::resolve(const char* name) const {
    if (handle_ == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<QFunctionPointer>(dlsym(handle_, name));
}

}  // namespace marks::gui
