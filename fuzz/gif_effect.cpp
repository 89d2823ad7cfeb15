// GIF effect pictures on arbitrary bytes: the file is decoded and its frames laid out on one
// sheet, as an effect picture is. A core::Error is the expected answer to bad input; a sheet
// whose cells leave it, any other exception, a crash, a leak or a hang is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/core/Error.hpp"
#include "platform/formats/GifReader.hpp"
#include "platform/formats/GifSheet.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    if (!platform::formats::GifReader::isGif(bytes)) return 0;
    try {
        const auto sheet = platform::formats::GifSheet::read(bytes, 2048);
        if (sheet.pixels.size() != static_cast<std::size_t>(sheet.width) * static_cast<std::size_t>(sheet.height))
            std::abort();
        for (const auto& cell : sheet.frames) {
            if (cell.x < 0 || cell.y < 0 || cell.x + sheet.frameWidth > sheet.width ||
                cell.y + sheet.frameHeight > sheet.height)
                std::abort();
        }
    } catch (const platform::core::Error&) {
    }
    return 0;
}
