// TMX reader on arbitrary bytes: the bytes up to the first zero byte are the map, the rest the
// text of every external tileset it names. A core::Error is the expected answer to bad input;
// any other exception, a crash or a hang is a finding.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Error.hpp"
#include "platform/formats/TmxReader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string_view map = input.substr(0, split);
    const std::string tileset(split == std::string_view::npos ? std::string_view() : input.substr(split + 1));
    try {
        auto parsed =
            platform::formats::TmxReader::fromText(map, "fuzz.tmx", [&tileset](const std::string&) { return tileset; });
        platform::formats::TmxReader::fixObjectPlacement(parsed);
    } catch (const platform::core::Error&) {
    }
    return 0;
}
