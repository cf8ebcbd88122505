// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/TextFileWriter.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <system_error>

#include "files/ELinkedFile.h"
#include "files/win32/DeviceName.h"
#include "files/win32/FileHandle.h"
#include "files/win32/SystemError.h"

namespace marks {

namespace {

constexpr int kNameAttempts = 100;
constexpr std::wstring_view kTemporarySuffix = L".tmp";
constexpr std::size_t kTemporaryDigits = 8;

std::filesystem::path temporaryName(const std::filesystem::path& target, unsigned number) {
    wchar_t suffix[16];
    std::swprintf(suffix, std::size(suffix), L".%08x.tmp", number);
    std::filesystem::path name = target;
    name += suffix;
    return name;
}

// True for the names temporaryName gives for `target`, and no others. Names
// compare without case, as the file system does.
bool isTemporaryName(std::wstring_view name, std::wstring_view target) {
    if (name.size() != target.size() + 1 + kTemporaryDigits + kTemporarySuffix.size() ||
        ::CompareStringOrdinal(name.data(), static_cast<int>(target.size()), target.data(),
                               static_cast<int>(target.size()), TRUE) != CSTR_EQUAL ||
        name[target.size()] != L'.' ||
        ::CompareStringOrdinal(name.data() + name.size() - kTemporarySuffix.size(),
                               static_cast<int>(kTemporarySuffix.size()), kTemporarySuffix.data(),
                               static_cast<int>(kTemporarySuffix.size()), TRUE) != CSTR_EQUAL) {
        return false;
    }
    for (const wchar_t digit : name.substr(target.size() + 1, kTemporaryDigits)) {
        if (!((digit >= L'0' && digit <= L'9') || (digit >= L'a' && digit <= L'f'))) {
            return false;
        }
    }
    return true;
}

unsigned nameSeed() {
    return static_cast<unsigned>(::GetCurrentProcessId()) * 2654435761u ^
           static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
}

}  // namespace

class TextFileWriter::State {
  public:
    State(FileOps& ops, const std::filesystem::path& target);
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() { discardTemporary(); }

    void write(const std::string& bytes);
    void commit();
    const std::filesystem::path& target() const noexcept { return target_; }

  private:
    void holdTarget();
    void removeLitter() noexcept;
    FileHandle createTemporary(std::filesystem::path& name);
    void replaceTarget();
    void discardTemporary() noexcept;
    [[noreturn]] void fail(unsigned long error);

    FileOps& ops_;
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    FileHandle held_;
    FileHandle file_;
};

TextFileWriter::State::State(FileOps& ops, const std::filesystem::path& target)
    : ops_(ops), target_(target) {
    if (DeviceName::isDevice(target_)) {
        SystemError::raise(ERROR_ACCESS_DENIED);
    }
    holdTarget();
    if (held_.isOpen()) {
        removeLitter();
    }
    file_ = createTemporary(temporary_);
}

void TextFileWriter::State::holdTarget() {
    // Opening for writing, though nothing is written through it, is what
    // tells a read-only target from a writable one; sharing nothing but
    // deletion keeps every other reader and writer out until the replacement.
    const HANDLE handle = ops_.createFile(target_.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) {
            SystemError::raise(error);
        }
        // A link whose target is missing would itself be replaced by the
        // move: refused, the link left as it is.
        const DWORD attributes = ops_.getFileAttributes(target_.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            SystemError::raise(ERROR_FILE_NOT_FOUND);
        }
        return;  // a first save: nothing to hold or keep
    }
    held_ = FileHandle(ops_, handle);
    // A device or pipe under an ordinary name, and a folder, are refused
    // as the system refuses to open a folder.
    const DWORD type = ops_.getFileType(handle);
    if (type != FILE_TYPE_DISK) {
        SystemError::raise(type == FILE_TYPE_UNKNOWN && ::GetLastError() != NO_ERROR
                               ? ::GetLastError()
                               : ERROR_ACCESS_DENIED);
    }
    FileFacts facts;
    if (!ops_.getFileFacts(handle, &facts)) {
        SystemError::raiseLast();
    }
    if ((facts.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        SystemError::raise(ERROR_ACCESS_DENIED);
    }
    if (facts.links > 1) {
        throw ELinkedFile();
    }
    // Links and junctions followed: the file itself is replaced in its folder.
    std::wstring final(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size =
            ops_.getFinalPathName(handle, final.data(), static_cast<DWORD>(final.size()));
        if (size == 0) {
            SystemError::raiseLast();
        }
        if (size < final.size()) {
            final.resize(size);
            break;
        }
        final.resize(size);
    }
    target_ = final;
}

void TextFileWriter::State::removeLitter() noexcept {
    // Holding the target, no other save is at work here, so a temporary file
    // of ours beside it is one a killed save left. One still open somewhere
    // is not deleted, and its error ignored.
    const std::wstring target = target_.filename().native();
    std::error_code error;
    std::filesystem::directory_iterator entries(target_.parent_path(), error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::filesystem::path& name = entries->path();
        if (!isTemporaryName(name.filename().native(), target)) {
            continue;
        }
        const DWORD attributes = ops_.getFileAttributes(name.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0) {
            ops_.deleteFile(name.c_str());
        }
    }
}

FileHandle TextFileWriter::State::createTemporary(std::filesystem::path& name) {
    // Unlikely to be taken already; CREATE_NEW settles it when it is.
    unsigned number = nameSeed();
    for (int attempt = 0; attempt < kNameAttempts; ++attempt, ++number) {
        std::filesystem::path candidate = temporaryName(target_, number);
        const HANDLE handle =
            ops_.createFile(candidate.c_str(), GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
                continue;
            }
            SystemError::raise(error);
        }
        name = std::move(candidate);
        return FileHandle(ops_, handle);
    }
    SystemError::raise(ERROR_FILE_EXISTS);
}

void TextFileWriter::State::write(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD count = 0;
        if (!ops_.writeFile(file_.get(), bytes.data() + done,
                            static_cast<DWORD>(bytes.size() - done), &count)) {
            fail(::GetLastError());
        }
        if (count == 0) {
            fail(ERROR_WRITE_FAULT);  // no progress on a disk file: never spin
        }
        done += count;
    }
}

void TextFileWriter::State::commit() {
    if (!ops_.flushFileBuffers(file_.get())) {
        fail(::GetLastError());
    }
    if (const DWORD error = file_.close(); error != 0) {
        fail(error);
    }
    replaceTarget();
}

void TextFileWriter::State::replaceTarget() {
    if (!held_.isOpen()) {
        if (!ops_.moveFile(temporary_.c_str(), target_.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            fail(::GetLastError());
        }
        temporary_.clear();
        return;
    }
    // ReplaceFileW opens the target itself, for deletion and writing: the
    // handle held so far would stand in its way.
    held_.close();
    // With a backup name ReplaceFileW never leaves the old file without a
    // name: when it fails half-way the old file is under the backup name,
    // and is put back.
    std::filesystem::path backup;
    FileHandle reserved = createTemporary(backup);
    reserved.close();
    ops_.deleteFile(backup.c_str());
    if (!ops_.replaceFile(target_.c_str(), temporary_.c_str(), backup.c_str())) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
            ops_.moveFile(backup.c_str(), target_.c_str(), MOVEFILE_WRITE_THROUGH);
        }
        fail(error);
    }
    temporary_.clear();
    // The old file; left behind, the next save removes it.
    ops_.deleteFile(backup.c_str());
}

void TextFileWriter::State::discardTemporary() noexcept {
    file_.close();
    if (!temporary_.empty()) {
        ops_.deleteFile(temporary_.c_str());
        temporary_.clear();
    }
}

void TextFileWriter::State::fail(unsigned long error) {
    discardTemporary();
    SystemError::raise(error);
}

TextFileWriter::TextFileWriter(FileOps& ops, const std::filesystem::path& target)
    : state_(std::make_unique<State>(ops, target)) {
    buffer_.reserve(kFlushSize + 1024);
}

TextFileWriter::~TextFileWriter() = default;

const std::filesystem::path& TextFileWriter::resolved() const noexcept {
    return state_->target();
}

void TextFileWriter::flush() {
    state_->write(buffer_);
    buffer_.clear();
}

void TextFileWriter::commit() {
    flush();
    state_->commit();
}

}  // namespace marks
