// PNG pictures on arbitrary bytes, read as the game reads every picture file: through the asset
// layer, into a picture whose pixel count matches its size. A core::Error naming the file is the
// expected answer to bad input; any other exception, a crash, a leak or a hang is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzAssets.hpp"
#include "platform/core/Error.hpp"
#include "platform/display/PixelImage.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const char* const PATH = "assets/objects/picture.png";
    fuzzing::FuzzAssets& assets = fuzzing::FuzzAssets::installed();
    assets.files[PATH] = std::string(reinterpret_cast<const char*>(data), size);
    try {
        const auto image = assets.getImage(PATH, false);
        if (!image || image->pixels().size() !=
                          static_cast<std::size_t>(image->width()) * static_cast<std::size_t>(image->height()))
            std::abort();
    } catch (const platform::core::Error& e) {
        if (e.text().find(std::string("\"") + PATH + "\"") == std::string::npos) {  // every error names the file
            std::fprintf(stderr, "%s\n", e.what());
            std::abort();
        }
    }
    return 0;
}
