// GIF effects on arbitrary bytes: the file is decoded and its frames laid out on a texture of
// their own, as an effect picture is. An error naming the file is the expected answer to bad
// input; any other exception, a crash, a leak or a hang is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/objects/Effect.hpp"
#include "platform/core/Error.hpp"
#include "platform/formats/GifReader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    if (!platform::formats::GifReader::isGif(bytes)) return 0;
    try {
        const auto frames = objects::Effect::framesOfGif("assets/fx/fuzz.gif", bytes);
        if (frames && frames->empty()) std::abort();
    } catch (const platform::core::Error& e) {
        if (e.text().find("assets/fx/fuzz.gif") == std::string::npos) std::abort();
    }
    return 0;
}
