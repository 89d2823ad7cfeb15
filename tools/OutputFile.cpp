/*
 * Writes tool output by replacing files atomically. `writePng` encodes inside `writeMade`, so
 * running out of memory while encoding or writing becomes a core::Error naming the file.
 */
#include "tools/OutputFile.hpp"

#include "platform/core/AtomicFile.hpp"
#include "platform/formats/PngWriter.hpp"

namespace tools {

void OutputFile::write(const std::string& path, std::string_view bytes) {
    platform::core::AtomicFile::replace(path, bytes);
}

void OutputFile::write(const std::string& path, std::span<const std::uint8_t> bytes) {
    // Views the same bytes as characters, so both overloads share one write path.
    write(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void OutputFile::writePng(const std::string& path, int width, int height, std::span<const std::uint32_t> argb) {
    writeMade(path, [&] { return encodePng(path, width, height, argb); });
}

std::vector<std::uint8_t> OutputFile::encodePng(const std::string& path, int width, int height,
                                                std::span<const std::uint32_t> argb) {
    try {
        return platform::formats::PngWriter::encode(width, height, argb);
    } catch (const platform::core::Error& e) {
        // Rewraps the encoder's error so it names the file being made.
        throw platform::core::Error("Could not write file \"" + path + "\": " + e.text());
    }
}

}  // namespace tools
