// Cutscene scripts on arbitrary text, read by the cutscene player into its commands: pages,
// settings, motion scenes ("@SCENE: moor.json" is the sample's), map cutscenes and program parts
// by class name. An error naming the script and the entry's line is the expected answer to bad
// input; any other exception, a crash, a leak or a hang is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "FuzzAssets.hpp"
#include "game/scenes/CutsceneMenu.hpp"
#include "platform/core/Error.hpp"

namespace {

constexpr const char* SCRIPT = "assets/intro/script.txt";

std::string sourceFile(const char* relative) {
    const std::filesystem::path path = std::filesystem::path(__FILE__).parent_path() / relative;
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

fuzzing::FuzzAssets& assets() {
    static fuzzing::FuzzAssets& installed = []() -> fuzzing::FuzzAssets& {
        auto& a = fuzzing::FuzzAssets::installed();
        a.installAtlas({"assets/intro/clouds_border.png", "assets/intro/bird", "assets/intro/hills",
                        "assets/intro/moon", "assets/objects/key.png", "assets/intro/bg.png",
                        "assets/gui/dialog/back.png", "assets/gui/dialog/back_hover.png", "assets/gui/dialog/next.png",
                        "assets/gui/dialog/next_hover.png"});
        a.files["assets/intro/moor.json"] = sourceFile("../sample/assets/intro/moor.json");
        return a;
    }();
    return installed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    assets().files[SCRIPT] = std::string(reinterpret_cast<const char*>(data), size);
    // The player itself is made from fixed pictures: only reading the script may fail.
    auto player = std::make_shared<scenes::CutsceneMenu>();
    try {
        player->loadScript(SCRIPT);
    } catch (const platform::core::Error& e) {
        if (e.text().rfind(SCRIPT, 0) != 0) {  // every error names the script
            std::fprintf(stderr, "%s\n", e.what());
            std::abort();
        }
    }
    return 0;
}
