/*
 * Wraps std::filesystem and C stdio file calls so that failures become Error exceptions with text
 * of the form <action> "<path>": <reason>. All reads go through readRaw, which loads the whole
 * file in 64 KiB chunks. All writes go through writeRaw, which creates or truncates the file.
 * exists and isDirectory use the error_code overloads and answer false instead of throwing.
 */
#include "platform/core/FileAccess.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/core/Error.hpp"

namespace fs = std::filesystem;

namespace platform::core {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

[[noreturn]] void fail(const std::string& what, const std::string& path, const std::string& reason) {
    throw Error(what + " \"" + path + "\": " + reason);
}

}  // namespace

bool FileAccess::exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool FileAccess::isDirectory(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

std::string FileAccess::readRaw(const std::string& path) {
    std::error_code ec;
    // A directory is rejected first with its own reason instead of surfacing later as an unclear
    // open or read failure.
    if (fs::is_directory(path, ec)) fail("Could not read file", path, "it is a directory");
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) fail("Could not read file", path, std::strerror(errno));
    std::string data;
    char chunk[65536];
    for (;;) {
        std::size_t n = std::fread(chunk, 1, sizeof chunk, file.get());
        data.append(chunk, n);
        // A short read means either end of file or an error, and ferror below tells them apart; a
        // file of exactly 65536 bytes takes a second, empty read.
        if (n < sizeof chunk) break;
    }
    if (std::ferror(file.get())) fail("Could not read file", path, "read error");
    return data;
}

std::string FileAccess::readText(const std::string& path) { return readRaw(path); }

std::vector<std::uint8_t> FileAccess::readBytes(const std::string& path) {
    std::string data = readRaw(path);
    return std::vector<std::uint8_t>(data.begin(), data.end());
}

void FileAccess::writeRaw(const std::string& path, const char* data, std::size_t size) {
    FilePtr file(std::fopen(path.c_str(), "wb"));
    if (!file) fail("Could not write file", path, std::strerror(errno));
    if (size > 0 && std::fwrite(data, 1, size, file.get()) != size)
        fail("Could not write file", path, std::strerror(errno));
    // release passes the FILE straight to fclose so that a close failure, which can reveal a
    // failed buffered write, is reported; the deleter then has nothing left to close.
    if (std::fclose(file.release()) != 0) fail("Could not write file", path, std::strerror(errno));
}

void FileAccess::writeText(const std::string& path, std::string_view text) {
    writeRaw(path, text.data(), text.size());
}

void FileAccess::writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    writeRaw(path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void FileAccess::createDirectory(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // Success requires both no error code and a directory at the path afterwards; the second
    // message covers a non-directory at the path that produced no error code.
    if (ec || !fs::is_directory(path)) fail("Could not create directory", path, ec ? ec.message() : "a file of that name exists");
}

std::int64_t FileAccess::modificationTimeMs(const std::string& path) {
    std::error_code ec;
    fs::file_time_type time = fs::last_write_time(path, ec);
    if (ec) fail("Could not read the modification time of", path, ec.message());
    // file_clock's epoch is unspecified, so the time is converted to system_clock time before
    // counting milliseconds since 1970.
    auto system = std::chrono::file_clock::to_sys(time);
    return std::chrono::duration_cast<std::chrono::milliseconds>(system.time_since_epoch()).count();
}

std::string FileAccess::absolutePath(const std::string& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    if (ec) fail("Could not resolve path", path, ec.message());
    // lexically_normal removes "." and "name/.." segments without consulting the filesystem, so
    // symbolic links are not resolved.
    return absolute.lexically_normal().string();
}

std::vector<std::string> FileAccess::list(const std::string& path, bool directories) {
    std::error_code ec;
    fs::directory_iterator it(path, ec);
    if (ec) fail("Could not list directory", path, ec.message());
    std::vector<std::string> names;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code typeError;
        // An entry whose type cannot be read is left out rather than failing the whole listing;
        // symbolic links count by the type of their target.
        bool match = directories ? it->is_directory(typeError) : it->is_regular_file(typeError);
        if (match && !typeError) names.push_back(it->path().filename().string());
    }
    if (ec) fail("Could not list directory", path, ec.message());
    // Directory iteration order is unspecified, so the names are sorted to give the same order on
    // every run.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> FileAccess::listDirectories(const std::string& path) { return list(path, true); }

std::vector<std::string> FileAccess::listFiles(const std::string& path) { return list(path, false); }

}  // namespace platform::core
