// Rooms on arbitrary compact map files, built as the game builds a room: the compact map read
// (with the object placement fix), the walk over its layers, cells and objects, every object made
// by class from the sample's object registry with its cell set and its map properties loaded by
// its components' loadProperties, the tile types and ladder exits written into the room grid; then
// the room is put into a scene, run for two frames and taken out again. The sample's tile and
// object tables are read by their boot steps; every picture the sample world draws is in the
// atlas. A core::Error is the expected answer to a bad file; any other exception, a crash, a
// leak or a hang is a finding.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <span>
#include <string>

#include "FuzzAssets.hpp"
#include "game/Boot.hpp"
#include "game/Main.hpp"
#include "game/objects/BinaryTmxReader.hpp"
#include "game/objects/MapLoader.hpp"
#include "platform/core/BytesReader.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineScene.hpp"
#include "platform/formats/RelaxedJson.hpp"
#include "platform/formats/TmxReader.hpp"

namespace {

std::string sourceFile(const std::string& relative) {
    const std::filesystem::path path = std::filesystem::path(__FILE__).parent_path() / relative;
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// An atlas index over one sheet of 512 x 160 pixels: the room tile set covers it, every other
/// picture is sixteen frames of 16 x 16 pixels (the hero's animations hang listeners on late frames).
std::string atlasIndex(const std::set<std::string>& names) {
    const auto frame = [](int w, int h, int delay) {
        return "{\"x\": 0, \"y\": 0, \"w\": " + std::to_string(w) + ", \"h\": " + std::to_string(h) +
               ", \"atlas\": 0, \"delay\": " + std::to_string(delay) + "}";
    };
    std::string images = "{\"id\": \"" + std::string(utils::ImageUtil::WHITE_PICTURE) + "\", \"frames\": [" +
                         frame(4, 4, 0) + "]}";
    for (const std::string& name : names) {
        std::string frames;
        if (name.find("tileset") != std::string::npos || name.find("objects.png") != std::string::npos)
            frames = frame(512, 160, 0);
        else
            for (int i = 0; i < 16; ++i) frames += std::string(i ? ", " : "") + frame(16, 16, 100);
        images += ", {\"id\": \"" + name + "\", \"frames\": [" + frames + "]}";
    }
    return "{\"sources\": [\"sheet.png\"], \"images\": [" + images + "]}";
}

std::shared_ptr<platform::engine::EngineScene> scene;
// One room builder for the run, as the in-game scene keeps one for every room it loads (making
// one makes the hero, whose animations are read from their files).
std::unique_ptr<objects::MapLoader> loader;

void setUp() {
    auto& a = fuzzing::FuzzAssets::installed();
    platform::core::TraceLog::setOutput([](const platform::core::Value&, const platform::core::TracePosition*) {});
    // Every picture of the sample world, by its path and by its path without extension.
    std::set<std::string> names;
    const std::string list = sourceFile("../sample/art/pictures.json");
    const std::regex path("\"path\": *\"([^\"]+)\"");
    for (std::sregex_iterator m(list.begin(), list.end(), path), end; m != end; ++m) {
        const std::string name = (*m)[1];
        names.insert(name);
        const auto dot = name.rfind('.');
        if (dot != std::string::npos) names.insert(name.substr(0, dot));
    }
    a.installAtlas({});
    platform::display::PixelImage sheet(512, 160);
    const std::vector<std::uint8_t> png = platform::formats::PngWriter::encode(512, 160, sheet.pixels());
    a.files["mobile/sheet.png"] = std::string(png.begin(), png.end());
    a.files[utils::ImageUtil::ATLAS_PATH] = atlasIndex(names);
    utils::ImageUtil::init();
    for (const char* file : {"assets/tileConfig.json", "assets/objectConfig.json", "assets/globalConfig.json"})
        a.files[file] = sourceFile(std::string("../sample/") + file);
    for (const char* file : {"animation.json", "animation.hook.json", "animation.rocket.json"})
        a.files[std::string("assets/player/") + file] = sourceFile(std::string("../sample/assets/player/") + file);
    Main::globalConfig = platform::formats::RelaxedJson::parse(a.files["assets/globalConfig.json"]);
    Boot::bootTiles();
    Boot::bootObjects();
    scene = std::make_shared<platform::engine::EngineScene>();
    loader = std::make_unique<objects::MapLoader>(scene);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = (setUp(), true);
    (void)ready;
    std::shared_ptr<platform::formats::TiledMap> map;
    try {
        platform::core::BytesReader input(std::span<const std::uint8_t>(data, size));
        map = std::make_shared<platform::formats::TiledMap>(objects::BinaryTmxReader::run(input));
        platform::formats::TmxReader::fixObjectPlacement(*map);
    } catch (const platform::core::Error&) {
        return 0;
    }
    try {
        loader->loadMap(map, "room", true);
        loader->addObjects(true);
        platform::engine::EngineGlobals::elapsed = 1.0 / 60;
        for (int frame = 0; frame < 2; ++frame) {
            scene->updateLists();
            scene->update();
        }
    } catch (const platform::core::Error&) {
    }
    loader->unloadMap();
    scene->updateLists();
    return 0;
}
