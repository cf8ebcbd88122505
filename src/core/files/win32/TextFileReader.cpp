// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/TextFileReader.h"

#include <windows.h>

#include "files/win32/DeviceName.h"
#include "files/win32/SystemError.h"

namespace marks {

// A file far larger than the machine's memory would otherwise be read until
// the allocation fails somewhere less tidy; past this it fails at once.
std::size_t TextFileReader::memoryBound() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (::GlobalMemoryStatusEx(&status) == FALSE) {
        return static_cast<std::size_t>(-1);
    }
    return static_cast<std::size_t>(status.ullTotalPhys / 4);
}

TextFileReader::TextFileReader(FileOps& ops, const std::filesystem::path& path, std::size_t memory)
    : ops_(ops),
      buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize)),
      budget_(memory / kMemoryPerTextByte) {
    if (DeviceName::isDevice(path)) {
        SystemError::raise(ERROR_ACCESS_DENIED);
    }
    const HANDLE handle = ops_.createFile(path.c_str(), GENERIC_READ, FILE_SHARE_READ,
                                          OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN);
    if (handle == INVALID_HANDLE_VALUE) {
        SystemError::raiseLast();
    }
    file_ = FileHandle(ops_, handle);
    // Only a disk file ends and never waits: a pipe under another name, or a
    // device, is refused as the system refuses a folder.
    if (ops_.getFileType(handle) != FILE_TYPE_DISK) {
        SystemError::raise(ERROR_ACCESS_DENIED);
    }
    FileFacts facts;
    if (!ops_.getFileFacts(handle, &facts)) {
        SystemError::raiseLast();
    }
    if ((facts.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        SystemError::raise(ERROR_ACCESS_DENIED);
    }
}

bool TextFileReader::fill() {
    if (endOfFile_) {
        return false;
    }
    DWORD count = 0;
    if (!ops_.readFile(file_.get(), buffer_.get(), kBufferSize, &count)) {
        SystemError::raiseLast();
    }
    if (count == 0) {
        endOfFile_ = true;
        return false;
    }
    position_ = 0;
    end_ = count;
    return true;
}

void TextFileReader::close() {
    if (const DWORD error = file_.close(); error != 0) {
        SystemError::raise(error);
    }
}

}  // namespace marks
