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
#include "platform/formats/LargestTexture.hpp"

// Read as on a device whose textures hold 4096 pixels a side: an input then costs at most one
// sheet of 64 MB, which keeps every run far inside the fuzzer's time limit. The software back
// end's larger side is the reader tests' to cover.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::formats::LargestTexture::setSide(4096);
    return 0;
}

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
