// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/MappedFiles.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace marks::gui {

namespace {

// The filesystems whose pages come from another machine, or from a process
// that may end: statfs's f_type. Spelt out, since the build's oldest kernel
// headers lack some of them.
constexpr std::uint32_t kRemoteFilesystems[] = {
    0x6969u,      // NFS
    0x517Bu,      // SMB (the old client)
    0xFF534D42u,  // CIFS
    0xFE534D42u,  // SMB2/3
    0x65735546u,  // FUSE: smbnetfs, gvfs, sshfs
    0x01021997u,  // 9P
    0x00C36400u,  // Ceph
    0x5346414Fu,  // AFS
    0x6B414653u,  // kAFS
    0x73757245u,  // Coda
};

struct Mapping {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
    int protection = PROT_NONE;
    bool shared = false;
    std::uint64_t offset = 0;
    std::string path;
};

std::string readWhole(const char* name) {
    std::string text;
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return text;
    }
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return text;
}

// The lines of /proc/self/maps, read whole before anything is changed.
std::vector<Mapping> mappings() {
    std::vector<Mapping> result;
    const std::string text = readWhole("/proc/self/maps");
    std::string_view rest(text);
    while (!rest.empty()) {
        const std::size_t newline = rest.find('\n');
        const std::string line(rest.substr(0, newline));
        rest = newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1);
        Mapping mapping;
        char permissions[5] = {};
        int pathAt = 0;
        if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR " %4s %" SCNx64 " %*x:%*x %*u %n",
                        &mapping.begin, &mapping.end, permissions, &mapping.offset, &pathAt) != 4 ||
            pathAt <= 0) {
            continue;
        }
        mapping.path = line.substr(static_cast<std::size_t>(pathAt));
        // A file removed since it was mapped, or no file at all.
        if (mapping.path.empty() || mapping.path.front() != '/' ||
            mapping.path.ends_with(" (deleted)")) {
            continue;
        }
        mapping.protection = (permissions[0] == 'r' ? PROT_READ : 0) |
                             (permissions[1] == 'w' ? PROT_WRITE : 0) |
                             (permissions[2] == 'x' ? PROT_EXEC : 0);
        mapping.shared = permissions[3] == 's';
        result.push_back(std::move(mapping));
    }
    return result;
}

// Whether every page of the mapping has the file behind it: a page wholly
// past the file's end is never read without a fault.
bool withinFile(const Mapping& mapping) {
    struct stat status {};
    if (::stat(mapping.path.c_str(), &status) != 0 || status.st_size < 0) {
        return false;
    }
    const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    const std::uint64_t pages = (static_cast<std::uint64_t>(status.st_size) + page - 1) / page;
    return mapping.offset + (mapping.end - mapping.begin) <= pages * page;
}

// Whether the process runs one thread alone: from /proc/self/status.
bool singleThreaded() {
    const std::string status = readWhole("/proc/self/status");
    const std::size_t at = status.find("\nThreads:");
    return at != std::string::npos && std::atoi(status.c_str() + at + 9) == 1;
}

// A writable private mapping while other threads may write to it: each page
// written with what it holds, so that the system gives the process a page
// of its own. The exchange leaves a byte another thread writes at the same
// time as that thread left it. (A page of its own is still taken away when
// the file is cut short; a copy in its place would lose another thread's
// writes between the copy and the move.)
__attribute__((no_sanitize("address"))) void ownWritablePages(const Mapping& mapping) {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    for (std::uintptr_t at = mapping.begin; at < mapping.end; at += page) {
        auto* const byte = reinterpret_cast<unsigned char*>(at);
        unsigned char seen = __atomic_load_n(byte, __ATOMIC_RELAXED);
        while (!__atomic_compare_exchange_n(byte, &seen, seen, false, __ATOMIC_RELAXED,
                                            __ATOMIC_RELAXED)) {
        }
    }
}

// Any other mapping (code, constants, and every one while no other thread
// runs): a copy made beside it, given the same protection, and moved into
// its place in one step, so that the code running from it, this very
// function's too, reads the same bytes throughout. Where the system refuses
// executable memory of the process's own, the file's mapping stays as it
// was.
bool copyInPlace(const Mapping& mapping) {
    const std::size_t size = mapping.end - mapping.begin;
    void* const copy =
        ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (copy == MAP_FAILED) {
        return false;
    }
    void* const original = reinterpret_cast<void*>(mapping.begin);
    // Copied by the system, not by memcpy: a sanitizer would take the
    // guard bytes between a library's variables for a fault.
    const iovec to{copy, size};
    const iovec from{original, size};
    if (::process_vm_readv(::getpid(), &to, 1, &from, 1, 0) != static_cast<ssize_t>(size) ||
        ::mprotect(copy, size, mapping.protection) != 0 ||
        ::mremap(copy, size, size, MREMAP_MAYMOVE | MREMAP_FIXED, original) == MAP_FAILED) {
        ::munmap(copy, size);
        return false;
    }
    return true;
}

}  // namespace

int MappedFiles::keepInMemory(const std::function<bool(const char* path)>& chosen) {
    std::map<std::string, bool> choices;
    const bool alone = singleThreaded();
    int kept = 0;
    for (const Mapping& mapping : mappings()) {
        // Nothing is read of a mapping that cannot be read; a shared one's
        // writes belong to its file.
        if ((mapping.protection & PROT_READ) == 0 || mapping.shared) {
            continue;
        }
        auto choice = choices.find(mapping.path);
        if (choice == choices.end()) {
            choice = choices.emplace(mapping.path, chosen(mapping.path.c_str())).first;
        }
        if (!choice->second || !withinFile(mapping)) {
            continue;
        }
        if ((mapping.protection & PROT_WRITE) != 0 && !alone) {
            ownWritablePages(mapping);
            ++kept;
        } else if (copyInPlace(mapping)) {
            ++kept;
        }
    }
    return kept;
}

int MappedFiles::keepRemoteInMemory() {
    // The program's own folder, where the school's server has it: the
    // system's libraries, wherever they are, are the system's.
    const std::unique_ptr<char, decltype(&::free)> program(::realpath("/proc/self/exe", nullptr),
                                                           &::free);
    if (!program) {
        return 0;
    }
    std::string folder(program.get());
    folder.erase(folder.find_last_of('/') + 1);
    if (!isRemote(folder.c_str())) {
        return 0;
    }
    return keepInMemory([&folder](const char* path) {
        return std::string_view(path).starts_with(folder) && isRemote(path);
    });
}

bool MappedFiles::isRemote(const char* path) {
    struct statfs filesystem {};
    if (::statfs(path, &filesystem) != 0) {
        return false;
    }
    const auto type = static_cast<std::uint32_t>(filesystem.f_type);
    for (const std::uint32_t remote : kRemoteFilesystems) {
        if (type == remote) {
            return true;
        }
    }
    return false;
}

}  // namespace marks::gui
