// TMX reader on arbitrary bytes, split at zero bytes: the map, then the text of every external
// tileset it names, then the text of every object template it names (each part may be missing).
// A core::Error is the expected answer to bad input; any other exception, a crash or a hang is a
// finding.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Error.hpp"
#include "platform/formats/TmxReader.hpp"

namespace {

/// The part of the input up to the next zero byte; the input moves past it.
std::string nextPart(std::string_view& input) {
    const std::size_t split = input.find('\0');
    const std::string part(input.substr(0, split));
    input.remove_prefix(split == std::string_view::npos ? input.size() : split + 1);
    return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string map = nextPart(input);
    const std::string tileset = nextPart(input);
    const std::string objectTemplate(input);
    try {
        auto parsed = platform::formats::TmxReader::fromText(
            map, "fuzz.tmx", [&tileset](const std::string&) { return tileset; },
            [&objectTemplate](const std::string&) { return objectTemplate; });
        platform::formats::TmxReader::fixObjectPlacement(parsed);
    } catch (const platform::core::Error&) {
    }
    return 0;
}
