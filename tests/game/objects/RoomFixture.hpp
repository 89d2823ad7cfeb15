#pragma once
// Test support for the room builder and the tile layers: a small atlas sheet held in memory (a
// 512 x 160 tileset picture placed off the sheet's corner, the white picture and a border
// picture) registered in the atlas index, the tile types and object registry of a test world,
// and in-memory room maps.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "game/Constants.hpp"
#include "game/Main.hpp"
#include "game/ObjectInitData.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/SolidModule.hpp"
#include "game/Scenes.hpp"
#include "game/objects/MapLoader.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/utils/AtlasFixture.hpp"
#include "game/utils/ImageUtil.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/engine/AtlasTexture.hpp"
#include "platform/engine/DrawBatch.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/TextureRegion.hpp"
#include "platform/formats/RelaxedJson.hpp"
#include "platform/formats/TiledMap.hpp"

namespace roomtest {

using platform::formats::TiledLayer;
using platform::formats::TiledLayerKind;
using platform::formats::TiledMap;
using platform::formats::TiledObject;
using platform::formats::TiledObjectKind;
using platform::formats::TiledProperties;

/// Where the tileset picture lies on the sheet.
constexpr int TILESET_X = 4, TILESET_Y = 2;
constexpr int TILESET_WIDTH = 512, TILESET_HEIGHT = 160;

// Tile gids of the test world, as in the room tileset.
constexpr int BACK = 1, GRASS = 2, GROUND = 3, WALL = 4, LADDER = 5, STONE = 6;
// Object ids of the test world's registry.
constexpr int PLAYER = 1, SOLID = 2, GRID = 3, NO_CLASS = 9;

inline std::shared_ptr<platform::engine::TextureRegion> region(const std::shared_ptr<platform::engine::AtlasTexture>& sheet,
                                                               double x, double y, double w, double h) {
    return std::make_shared<platform::engine::TextureRegion>(sheet, platform::display::Rect{x, y, w, h});
}

inline void registerPicture(const std::string& name, std::shared_ptr<platform::engine::TextureRegion> picture) {
    auto frames = std::make_shared<utils::ImageFrameArray>();
    frames->push_back(std::make_shared<utils::ImageFrame>(std::move(picture), 0));
    utils::ImageUtil::index.set(name, utils::SharedFrames(frames));
}

/// A tile layer of 160 cells, all empty but the given (column, row, gid) ones.
inline TiledLayer tileLayer(const std::string& name, const std::vector<std::tuple<int, int, int>>& cells,
                            TiledProperties properties = {}, bool visible = true) {
    TiledLayer layer;
    layer.kind = TiledLayerKind::Tile;
    layer.name = name;
    layer.visible = visible;
    layer.properties = std::move(properties);
    layer.data.emplace();
    layer.data->tiles.resize(160);
    for (const auto& [c, r, gid] : cells) layer.data->tiles[static_cast<std::size_t>(r * 16 + c)].gid = gid;
    return layer;
}

/// A tile object of object id `objectId` standing at pixel (x, y) (after the placement rule).
inline TiledObject tileObject(int id, int objectId, double x, double y, std::string name = "", std::string type = "",
                              TiledProperties properties = {}) {
    TiledObject object;
    object.id = id;
    object.objectType = TiledObjectKind::Tile;
    object.gid = objectId + 1024;
    object.x = x;
    object.y = y;
    object.width = 16;
    object.height = 16;
    object.name = std::move(name);
    object.type = std::move(type);
    object.properties = std::move(properties);
    object.propertiesGiven = true;   // as the compact map, which the game reads, always has
    return object;
}

inline TiledLayer objectLayer(const std::string& name, std::vector<TiledObject> objects) {
    TiledLayer layer;
    layer.kind = TiledLayerKind::Object;
    layer.name = name;
    layer.objects = std::move(objects);
    return layer;
}

/// A map with the first tileset "tileset.png" and the given layers.
inline std::shared_ptr<TiledMap> roomMap(std::vector<TiledLayer> layers, std::int32_t backgroundColor = 0,
                                         TiledProperties properties = {}) {
    auto map = std::make_shared<TiledMap>();
    map->width = 16;
    map->height = 10;
    map->tileWidth = 16;
    map->tileHeight = 16;
    map->backgroundColor = backgroundColor;
    map->properties = std::move(properties);
    auto& tileset = map->tilesets.emplace_back();
    tileset.firstGID = 1;
    tileset.name = "tiles";
    tileset.image.emplace();
    tileset.image->source = "tileset.png";
    map->layers = std::move(layers);
    return map;
}

/// The test world: the atlas pictures, the hero's looks, the tile types and the object registry
/// (installed over the program's, given back by uninstall).
class RoomWorld {
public:
    void install() {
        assets = std::make_shared<testsupport::MemoryAssets>();
        platform::display::AssetAccess::setInstance(assets);
        platform::engine::EngineGlobals::reset();
        platform::engine::DrawList::current().clear();

        sheet = std::make_shared<platform::engine::AtlasTexture>(
            std::make_shared<platform::display::PixelImage>(TILESET_X + TILESET_WIDTH + 8, TILESET_Y + TILESET_HEIGHT));
        tileset = region(sheet, TILESET_X, TILESET_Y, TILESET_WIDTH, TILESET_HEIGHT);
        registerPicture("assets/maps/tileset.png", tileset);
        utils::ImageUtil::whiteReg = region(sheet, TILESET_X + TILESET_WIDTH + 1, 0, 1, 1);
        registerPicture(utils::ImageUtil::WHITE_PICTURE, utils::ImageUtil::whiteReg);
        registerPicture(objects::MapLoader::BORDER_PICTURE, region(sheet, TILESET_X + TILESET_WIDTH + 2, 0, 4, 4));
        // Doors draw their opening, leaf and frame, and the key over the mark of their prompt.
        for (const char* door : {"assets/objects/door_open.png", "assets/objects/door_closed.png",
                                 "assets/objects/door_frame.png"})
            registerPicture(door, region(sheet, TILESET_X, TILESET_Y, 16, 20));
        registerPicture("assets/objects/key.png", region(sheet, TILESET_X, TILESET_Y, 8, 8));
        // A new game plays the intro: here one text page, which draws a background and two buttons.
        for (const char* picture : {"assets/intro/bg.png", "assets/gui/dialog/back.png", "assets/gui/dialog/back_hover.png",
                                    "assets/gui/dialog/next.png", "assets/gui/dialog/next_hover.png"})
            registerPicture(picture, region(sheet, TILESET_X, TILESET_Y, 4, 4));
        assets->put("assets/intro/script.txt", "#PAGE");
        registerPicture("assets/objects/decor_mark.png", region(sheet, TILESET_X, TILESET_Y, 6, 3));
        // The builder makes the hero: its configuration and six looks, without animations.
        Main::globalConfig = platform::formats::RelaxedJson::parse("{player: {walkSpeed: 60}}");
        for (const char* look : {"animation", "animation.hook", "animation.rocket"}) {
            assets->put(std::string("assets/player/") + look + ".json", "{}");
            assets->put(std::string("assets/player/alt/") + look + ".json", "{}");
        }

        savedTileTypes = Constants::TILE_TYPES;
        savedObjectData = Constants::OBJECT_DATA;
        Constants::TILE_TYPES = {{BACK, {"background"}},   {GRASS, {"ground"}}, {GROUND, {"ground"}},
                                 {WALL, {"ground", "wall"}}, {LADDER, {"ladder"}}, {STONE, {"ground"}}};
        Constants::OBJECT_DATA.clear();
        Constants::OBJECT_DATA[PLAYER] = std::make_shared<ObjectInitData>(nullptr, std::vector<platform::core::Value>{"player"});
        Constants::OBJECT_DATA[SOLID] = std::make_shared<ObjectInitData>(
            &modules::base::SolidModule::staticClass(), std::vector<platform::core::Value>{});
        Constants::OBJECT_DATA[GRID] = std::make_shared<ObjectInitData>(
            &modules::base::GridModule::staticClass(), std::vector<platform::core::Value>{});
        Constants::OBJECT_DATA[NO_CLASS] = std::make_shared<ObjectInitData>(nullptr, std::vector<platform::core::Value>{"sign"});
    }
    void uninstall() {
        Constants::TILE_TYPES = savedTileTypes;
        Constants::OBJECT_DATA = savedObjectData;
        objects::MapLoader::tilesets->clear();
        Main::globalConfig = platform::core::Value();
        scenes::GameScene::i.reset();
        Scenes::global.reset();
        utils::ImageUtil::index = utils::StringHashMap<utils::SharedFrames>();
        utils::ImageUtil::sources.clear();
        utils::ImageUtil::whiteReg = nullptr;
        platform::engine::DrawList::current().clear();
        platform::engine::EngineGlobals::reset();
        platform::display::AssetAccess::setInstance(nullptr);
        tileset.reset();
        sheet.reset();
        assets.reset();
    }

    std::shared_ptr<testsupport::MemoryAssets> assets;
    std::shared_ptr<platform::engine::AtlasTexture> sheet;
    std::shared_ptr<platform::engine::TextureRegion> tileset;

private:
    decltype(Constants::TILE_TYPES) savedTileTypes;
    decltype(Constants::OBJECT_DATA) savedObjectData;
};

class RoomTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.install();
        assets = world.assets;
        sheet = world.sheet;
        tileset = world.tileset;
        platform::core::TraceLog::setOutput([this](const platform::core::Value& message, const platform::core::TracePosition*) {
            traces.push_back(message.toText());
        });
        scene = std::make_shared<platform::engine::EngineScene>();
    }
    void TearDown() override {
        loader.reset();
        scene.reset();
        platform::core::TraceLog::setOutput({});
        assets.reset();
        sheet.reset();
        tileset.reset();
        world.uninstall();
    }

    /// A builder on `scene` that has built the map as room "room".
    objects::MapLoader& build(const std::shared_ptr<TiledMap>& map, bool ladderExits = false) {
        loader = std::make_shared<objects::MapLoader>(scene);
        loader->loadMap(map, "room", ladderExits);
        return *loader;
    }

    RoomWorld world;
    std::shared_ptr<testsupport::MemoryAssets> assets;
    std::shared_ptr<platform::engine::AtlasTexture> sheet;
    std::shared_ptr<platform::engine::TextureRegion> tileset;
    std::shared_ptr<platform::engine::EngineScene> scene;
    std::shared_ptr<objects::MapLoader> loader;
    std::vector<std::string> traces;
};

}  // namespace roomtest
