#pragma once
// Files and folders of the local file system. Texts are read and written byte for byte: there
// is no line-end translation. Failures raise an Error that names the path.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::core {

class FileAccess {
public:
    static bool exists(const std::string& path);
    static bool isDirectory(const std::string& path);

    static std::string readText(const std::string& path);
    static std::vector<std::uint8_t> readBytes(const std::string& path);

    /// Creates the file or replaces its content; writes exactly the bytes given.
    static void writeText(const std::string& path, std::string_view text);
    static void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

    /// Creates the folder and any missing parents; an existing folder is fine.
    static void createDirectory(const std::string& path);

    /// Last modification, in milliseconds since 1970-01-01 UTC.
    static std::int64_t modificationTimeMs(const std::string& path);
    static std::string absolutePath(const std::string& path);

    /// Names (not paths) of the sub-folders / regular files of a folder, sorted by byte value.
    static std::vector<std::string> listDirectories(const std::string& path);
    static std::vector<std::string> listFiles(const std::string& path);

private:
    static void writeRaw(const std::string& path, const char* data, std::size_t size);
    static std::string readRaw(const std::string& path);
    static std::vector<std::string> list(const std::string& path, bool directories);
};

}  // namespace platform::core
