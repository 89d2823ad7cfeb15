// Bitmap font descriptions on arbitrary bytes: a core::Error is the expected answer to bad
// input; a glyph outside Unicode or with a negative rectangle, any other exception, a crash or
// a hang is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/core/Error.hpp"
#include "platform/formats/BitmapFontFile.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const auto font = platform::formats::BitmapFontFile::read(
            std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.bfont");
        for (const auto& glyph : font.glyphs) {
            if (glyph.id < 0 || glyph.id > 0x10FFFF || glyph.x < 0 || glyph.y < 0 || glyph.width < 0 ||
                glyph.height < 0)
                std::abort();
        }
    } catch (const platform::core::Error&) {
    }
    return 0;
}
