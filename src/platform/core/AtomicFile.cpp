#include "platform/core/AtomicFile.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <filesystem>
#include <unistd.h>

#include "platform/core/Error.hpp"

namespace platform::core {

namespace {

int systemOpen(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

int systemExchange(const char* from, const char* to) {
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_EXCHANGE);
}

AtomicFile::SystemCalls realCalls() { return {&systemOpen, &::write, &::fsync, &::rename, &systemExchange}; }

[[noreturn]] void fail(const std::string& path, const char* step, int error) {
    throw Error("Could not write file \"" + path + "\": " + step + ": " + std::strerror(error));
}

/// Writes all bytes, resuming after an interrupted or partial write.
bool writeAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = AtomicFile::calls().write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

/// Flushes the folder's entry list, so that a rename in it survives a power cut. File systems
/// that cannot flush a folder (EINVAL) keep their entries by other means.
void syncFolder(const std::string& path) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (folder.empty()) folder = ".";
    const int fd = AtomicFile::calls().open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) fail(path, "opening its folder", errno);
    const int result = AtomicFile::calls().fsync(fd);
    const int error = errno;
    ::close(fd);
    if (result != 0 && error != EINVAL) fail(path, "flushing its folder", error);
}

}  // namespace

AtomicFile::SystemCalls& AtomicFile::calls() {
    static SystemCalls current = realCalls();
    return current;
}

void AtomicFile::resetCalls() { calls() = realCalls(); }

std::string AtomicFile::temporaryPath(const std::string& path) { return path + ".tmp"; }

bool AtomicFile::removeTemporary(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::remove(temporaryPath(path), ignored);
}

void AtomicFile::writeTemporary(const std::string& path, std::string_view bytes) {
    const std::string temporary = temporaryPath(path);
    const int fd = calls().open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) fail(path, "creating its temporary file", errno);
    const auto abandon = [&](const char* step) {
        const int error = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(temporary.c_str());
        fail(path, step, error);
    };
    if (!writeAll(fd, bytes)) abandon("writing");
    if (calls().fsync(fd) != 0) abandon("flushing to the disk");
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        fail(path, "closing", error);
    }
}

void AtomicFile::replace(const std::string& path, std::string_view bytes) {
    writeTemporary(path, bytes);
    const std::string temporary = temporaryPath(path);
    if (calls().rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        fail(path, "renaming its temporary file", error);
    }
    syncFolder(path);
}

void AtomicFile::replaceTogether(const std::vector<std::string>& paths) {
    // How each file took its place: swapped with the old file, which its temporary file now
    // holds; renamed where there was none; or renamed over the old one by a file system that
    // cannot swap, which cannot be undone. A swapped file whose old one could not be put back
    // leaves that old file in its temporary file.
    enum class Placed { Swapped, Created, Overwritten, OldKeptAside };
    std::vector<std::string> temporaries;
    for (const std::string& path : paths) temporaries.push_back(temporaryPath(path));
    std::vector<Placed> placed;
    placed.reserve(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const char* from = temporaries[i].c_str();
        const char* to = paths[i].c_str();
        Placed how = Placed::Swapped;
        int result = calls().exchange(from, to);
        if (result != 0 && (errno == ENOENT || errno == EINVAL || errno == ENOSYS)) {
            // No old file to swap with, or a file system that cannot swap: renamed, over the old
            // file if there is one.
            struct stat old {};
            how = errno != ENOENT && ::lstat(to, &old) == 0 ? Placed::Overwritten : Placed::Created;
            result = calls().rename(from, to);
        }
        if (result == 0) {
            placed.push_back(how);
            continue;
        }
        const int error = errno;
        // The files placed so far go back, last first: an old file returns from its temporary
        // file, a file that was not there before goes. An old file that cannot return stays in
        // its temporary file rather than being lost. Nothing is allocated until every file is
        // where it stays, so that running out of memory cannot stop this half-way.
        for (std::size_t j = i; j-- > 0;) {
            if (placed[j] == Placed::Swapped && calls().rename(temporaries[j].c_str(), paths[j].c_str()) != 0)
                placed[j] = Placed::OldKeptAside;
            else if (placed[j] == Placed::Created)
                ::unlink(paths[j].c_str());
        }
        for (std::size_t j = 0; j < paths.size(); ++j)
            if (j >= i || placed[j] != Placed::OldKeptAside) ::unlink(temporaries[j].c_str());
        std::string unplaced;
        for (std::size_t j = i; j-- > 0;) {
            if (placed[j] == Placed::OldKeptAside)
                unplaced += "; the old \"" + paths[j] + "\" stays in \"" + temporaries[j] + "\"";
            else if (placed[j] == Placed::Overwritten)
                unplaced += "; \"" + paths[j] + "\" was replaced already";
        }
        throw Error("Could not write file \"" + paths[i] + "\": renaming its temporary file: " +
                    std::strerror(error) + unplaced);
    }
    for (std::size_t i = 0; i < paths.size(); ++i)
        if (placed[i] == Placed::Swapped) ::unlink(temporaries[i].c_str());
    std::vector<std::string> folders;
    for (const std::string& path : paths) {
        const std::string folder = std::filesystem::path(path).parent_path().string();
        if (std::find(folders.begin(), folders.end(), folder) != folders.end()) continue;
        folders.push_back(folder);
        syncFolder(path);
    }
}

}  // namespace platform::core
