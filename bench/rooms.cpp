// Room building: a busy room (4 tile layers of 160 cells with ladders on the top and bottom rows,
// 60 map objects of grid-physics components and the player marker) built from its in-memory map by
// a new room builder, put into a scene, and taken out again.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "game/Constants.hpp"
#include "game/ObjectInitData.hpp"
#include "game/modules/base/GravityModule.hpp"
#include "game/modules/base/PushableModule.hpp"
#include "game/modules/base/SolidModule.hpp"
#include "game/objects/MapLoader.hpp"
#include "game/utils/ImageUtil.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/engine/AtlasTexture.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineScene.hpp"
#include "platform/formats/TiledMap.hpp"

using platform::core::Value;
using platform::formats::TiledLayer;
using platform::formats::TiledLayerKind;
using platform::formats::TiledMap;
using platform::formats::TiledObject;
using platform::formats::TiledObjectKind;

namespace {

// An asset access whose readFile answers false for every path and leaves out untouched, so any
// file read through it finds nothing. The world's pictures come from the in-memory index that
// picture() fills instead.
class NoAssets : public platform::display::AssetAccess {
public:
    NoAssets() : AssetAccess("/nonexistent-asset-root") {}

protected:
    bool readFile(const std::string&, std::vector<std::uint8_t>&) const override { return false; }
};

// Registers name in ImageUtil::index as a one-frame picture whose frame is the given rectangle of
// the shared sheet. A later call with the same name goes through index.set again.
void picture(const std::string& name, const std::shared_ptr<platform::engine::AtlasTexture>& sheet,
             platform::display::Rect rect) {
    auto frames = std::make_shared<utils::ImageFrameArray>();
    frames->push_back(
        std::make_shared<utils::ImageFrame>(std::make_shared<platform::engine::TextureRegion>(sheet, rect), 0));
    utils::ImageUtil::index.set(name, utils::SharedFrames(frames));
}

/// The world's tables and atlas, and the busy room's map.
class BusyRoomWorld {
public:
    // Installs global state in this order: asset access, engine globals, pictures, tile and object
    // tables, then the map. The destructor clears the same tables.
    BusyRoomWorld() {
        platform::display::AssetAccess::setInstance(std::make_shared<NoAssets>());
        platform::engine::EngineGlobals::reset();
        // The sheet is 520 wide so all three pictures fit on it: the tileset takes x 0 to 511, the
        // white pixel x 515, and the border picture x 516 to 519.
        auto sheet = std::make_shared<platform::engine::AtlasTexture>(
            std::make_shared<platform::display::PixelImage>(520, 160));
        picture("assets/maps/tileset.png", sheet, {0, 0, 512, 160});
        picture(utils::ImageUtil::WHITE_PICTURE, sheet, {515, 0, 1, 1});
        picture(objects::MapLoader::BORDER_PICTURE, sheet, {516, 0, 4, 4});
        // whiteReg is read back from the index that picture() has just filled, so this line must
        // follow the WHITE_PICTURE registration.
        utils::ImageUtil::whiteReg = utils::ImageUtil::frames(utils::ImageUtil::WHITE_PICTURE)->front()->region;

        // The keys are the tile gids the layers below use: 1 fills the back layer, 2 and 3 are the
        // two ground rows, 4 is the side walls, 5 the ladders, and 6 the glow and cloud cells.
        Constants::TILE_TYPES = {{1, {"background"}}, {2, {"ground"}}, {3, {"ground"}},
                                 {4, {"ground", "wall"}}, {5, {"ladder"}}, {6, {"ground"}}};
        Constants::OBJECT_DATA.clear();
        // Each object gid below is 1024 plus one of these keys. Key 1 carries the "player" value
        // with no module class; keys 2 to 4 each name one grid-physics module.
        Constants::OBJECT_DATA[1] = std::make_shared<ObjectInitData>(nullptr, std::vector<Value>{"player"});
        Constants::OBJECT_DATA[2] = std::make_shared<ObjectInitData>(&modules::base::SolidModule::staticClass());
        Constants::OBJECT_DATA[3] = std::make_shared<ObjectInitData>(&modules::base::GravityModule::staticClass());
        Constants::OBJECT_DATA[4] = std::make_shared<ObjectInitData>(&modules::base::PushableModule::staticClass());

        map = std::make_shared<TiledMap>();
        map->backgroundColor = 0x402030;
        map->properties["foreground"] = "0x202020";
        platform::formats::TiledTileset tiles;
        tiles.firstGID = 1;
        tiles.image.emplace();
        tiles.image->source = "tileset.png";
        map->tilesets.push_back(tiles);
        // Builds a 16 x 10 layer row by row, so cell (c, r) sits at tiles index r * 16 + c, 160
        // cells in all. gid is a plain function pointer, so only captureless lambdas can be
        // passed.
        const auto layer = [](const char* name, int (*gid)(int c, int r), platform::formats::TiledProperties p) {
            TiledLayer l;
            l.name = name;
            l.properties = std::move(p);
            l.data.emplace();
            for (int r = 0; r < 10; ++r)
                for (int c = 0; c < 16; ++c) l.data->tiles.push_back({gid(c, r)});
            return l;
        };
        map->layers.push_back(layer("back", [](int, int) { return 1; }, {}));
        map->layers.push_back(layer("ground", [](int c, int r) {
            // The ladder test comes first, so at (3, 8) a ladder (5) wins over ground (2). Away
            // from columns 3 and 8, row 8 gives 2, row 9 gives 3, columns 0 and 15 give walls (4),
            // and every other cell is empty (0).
            if (c == 8 || c == 3) return 5;  // ladders through the whole room, top and bottom rows included
            if (r == 8) return 2;
            if (r == 9) return 3;
            return c == 0 || c == 15 ? 4 : 0;
        }, {}));
        // Cells where (c + r) is a multiple of 5 glow, e.g. (0, 0), (5, 0) and (4, 1).
        map->layers.push_back(layer("glow", [](int c, int r) { return (c + r) % 5 == 0 ? 6 : 0; },
                                    {{"opacityCycle", "2"}, {"minOpacity", "0.2"}, {"maxOpacity", "0.8"}}));
        TiledLayer objects;
        objects.kind = TiledLayerKind::Object;
        objects.name = "objects";
        for (int i = 0; i < 60; ++i) {
            TiledObject o;
            o.id = i + 1;
            o.objectType = TiledObjectKind::Tile;
            // i = 0 gets gid 1025 (the player). After that the gids cycle through 1027, 1028 and
            // 1026 for i = 1, 2 and 3.
            o.gid = 1024 + (i == 0 ? 1 : 2 + i % 3);
            // Objects fill columns 1 to 14, starting at row 2. For example, i = 59 lands at x = (3
            // + 1) * 16 = 64 and y = (4 + 2) * 16 = 96, so the objects span rows 2 to 6.
            o.x = (i % 14 + 1) * 16.0;
            o.y = (i / 14 + 2) * 16.0;
            o.properties["x"] = "0";
            objects.objects.push_back(o);
        }
        map->layers.push_back(objects);
        // Pushed after the object layer, so the layers run back, ground, glow, objects, clouds.
        // The cloud layer has 12 cells: columns 0, 3, …, 15 in rows 0 and 1.
        map->layers.push_back(layer("clouds", [](int c, int r) { return r < 2 && c % 3 == 0 ? 6 : 0; },
                                    {{"scroll", "-24"}}));
    }
    // Resets every table the constructor filled, plus MapLoader::tilesets, so the world built by
    // the next benchmark starts from empty tables.
    ~BusyRoomWorld() {
        objects::MapLoader::tilesets->clear();
        Constants::TILE_TYPES.clear();
        Constants::OBJECT_DATA.clear();
        utils::ImageUtil::index = utils::StringHashMap<utils::SharedFrames>();
        utils::ImageUtil::whiteReg = nullptr;
        platform::display::AssetAccess::setInstance(nullptr);
    }

    std::shared_ptr<TiledMap> map;
};

// Each round builds a fresh loader on the same scene, loads the map, adds its objects, flushes the
// scene lists, counts the entities and unloads. Only the last round's count reaches the counter.
void BM_BuildShowAndUnloadBusyRoom(benchmark::State& state) {
    BusyRoomWorld world;
    auto scene = std::make_shared<platform::engine::EngineScene>();
    std::size_t entities = 0;
    for (auto _ : state) {
        objects::MapLoader loader(scene);
        loader.loadMap(world.map, "busy", true);
        loader.addObjects(true);
        scene->updateLists();
        entities = static_cast<std::size_t>(scene->count());
        loader.unloadMap();
        benchmark::DoNotOptimize(loader.nextFreeID);
    }
    state.counters["entities"] = static_cast<double>(entities);
}
BENCHMARK(BM_BuildShowAndUnloadBusyRoom)->Unit(benchmark::kMicrosecond);

// Times loadMap alone. No objects are added to the scene and nothing is unloaded between rounds.
void BM_BuildBusyRoomOnly(benchmark::State& state) {
    BusyRoomWorld world;
    auto scene = std::make_shared<platform::engine::EngineScene>();
    for (auto _ : state) {
        objects::MapLoader loader(scene);
        loader.loadMap(world.map, "busy", true);
        benchmark::DoNotOptimize(loader.objects.size());
    }
}
BENCHMARK(BM_BuildBusyRoomOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
