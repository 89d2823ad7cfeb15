// Bitmap font descriptions on arbitrary bytes: a core::Error is the expected answer to bad
// input; any other exception, a crash or a hang is a finding.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/Error.hpp"
#include "platform/formats/BitmapFontDesc.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        platform::formats::BitmapFontDesc font;
        font.load(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.bfont");
    } catch (const platform::core::Error&) {
    }
    return 0;
}
