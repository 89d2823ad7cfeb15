#pragma once
// How the asset tools write what they make. A file is replaced whole or not at all: its bytes go
// to a temporary file beside it that is renamed over it, so a failed write (a full disk, the
// file-size limit) leaves the old file, or none, and raises a core::Error naming the file. A tool
// that runs out of memory says what it was making rather than a bare "std::bad_alloc".

#include <cstdint>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Error.hpp"

namespace tools {

class OutputFile {
public:
    /// Replaces the file at path with the bytes.
    static void write(const std::string& path, std::string_view bytes);
    static void write(const std::string& path, std::span<const std::uint8_t> bytes);

    /// Replaces the file at path with what make() returns (text or bytes); running out of memory
    /// while making or writing them raises core::Error "not enough memory to write " and the path.
    template <typename Make>
    static void writeMade(const std::string& path, Make&& make) {
        withMemoryFor("write \"" + path + "\"", [&] { write(path, make()); });
    }

    /// Replaces the file at path with a PNG file of the pixels (0xAARRGGBB, rows from the top).
    static void writePng(const std::string& path, int width, int height, std::span<const std::uint32_t> argb);
    /// The bytes of a PNG file of the pixels, to be written at path; core::Error naming the path
    /// when the pixels cannot be encoded.
    static std::vector<std::uint8_t> encodePng(const std::string& path, int width, int height,
                                               std::span<const std::uint32_t> argb);

    /// What make() returns; running out of memory in it raises core::Error "not enough memory to "
    /// followed by the task ("build the sheet ...").
    template <typename Make>
    static decltype(auto) withMemoryFor(const std::string& task, Make&& make) {
        try {
            return make();
        } catch (const std::bad_alloc&) {
            throw platform::core::Error("not enough memory to " + task);
        }
    }
};

}  // namespace tools
