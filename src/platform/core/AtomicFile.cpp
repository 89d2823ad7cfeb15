#include "platform/core/AtomicFile.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#include "platform/core/Error.hpp"

namespace platform::core {

namespace {

int systemOpen(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

AtomicFile::SystemCalls realCalls() { return {&systemOpen, &::write, &::fsync, &::rename}; }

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

void AtomicFile::replace(const std::string& path, std::string_view bytes) {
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
    if (calls().rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        fail(path, "renaming its temporary file", error);
    }
    syncFolder(path);
}

}  // namespace platform::core
