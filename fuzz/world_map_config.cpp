// The world-map configuration "assets/map.json" on arbitrary text, read by the boot steps that
// use it: the music list, the interface themes, the rooms on the pages of the world map, and the
// links derived from every room's map. The rooms "a", "b", "c" and "start" have a map (a sample
// compact map), the object registry is the sample world's. A core::Error (which names the file
// and the entry) is the expected answer to bad input; any other exception, a crash, a leak or a
// hang is a finding.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "FuzzAssets.hpp"
#include "game/Boot.hpp"
#include "game/Constants.hpp"
#include "game/scenes/MapMenu.hpp"
#include "game/utils/SoundUtil.hpp"
#include "platform/core/Error.hpp"

namespace {

std::string sourceFile(const char* relative) {
    const std::filesystem::path path = std::filesystem::path(__FILE__).parent_path() / relative;
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

fuzzing::FuzzAssets& assets() {
    static fuzzing::FuzzAssets& installed = []() -> fuzzing::FuzzAssets& {
        auto& a = fuzzing::FuzzAssets::installed();
        a.installAtlas({"assets/gui/map/node.png", "assets/gui/map/node_visited.png", "a", "a.png"});
        const std::string room = sourceFile("seeds/binary_tmx_reader/start.tmb");
        for (const char* name : {"a", "b", "c", "start"}) a.files[std::string("assets/maps2/") + name + ".tmb"] = room;
        a.files["assets/objectConfig.json"] = sourceFile("../sample/assets/objectConfig.json");
        try {
            Boot::bootObjects();
        } catch (const platform::core::Error&) {
        }
        return a;
    }();
    return installed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    assets().files["assets/map.json"] = std::string(reinterpret_cast<const char*>(data), size);
    try {
        Boot::bootInitialMap();
        Boot::bootMusic();
        Boot::bootUIThemes();
        Boot::bootMaps();
        Boot::bootGlobalMap();
    } catch (const platform::core::Error&) {
    }
    Boot::nodes.clear();
    utils::SoundUtil::musicList.clear();
    scenes::MapMenu::index.clear();
    scenes::MapMenu::regions.clear();
    return 0;
}
