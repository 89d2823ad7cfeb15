// A room drawn in the standard map editor, read from its TMX map and from the compact file the
// converter makes of it, built in the in-game scene on the sample world: a closed key door and a
// fence placed without custom properties are built with their defaults either way, so both files
// give the same room; their pictures show, and each opens with a key. The same holds for a room
// whose objects are placed from object templates drawn from tilesets the map does not list, with
// the map read the way the game reads a room.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "SampleWorldGameScene.hpp"
#include "WorkFolder.hpp"
#include "game/DefaultAssetLibrary.hpp"
#include "game/Progress.hpp"
#include "game/modules/base/InteractionModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/interactive/Fence.hpp"
#include "game/modules/interactive/TextSign.hpp"
#include "game/modules/levelBridges/Door.hpp"
#include "game/modules/pickups/ItemModule.hpp"
#include "game/modules/visuals/InteractionVisualModule.hpp"
#include "game/objects/BinaryTmxReader.hpp"
#include "game/render/ExtImage.hpp"
#include "game/render/ExtSprite.hpp"
#include "game/scenes/ArtefactInfo.hpp"
#include "game/scenes/MapNode.hpp"
#include "game/utils/InventoryManager.hpp"
#include "game/utils/struct/InventoryItem.hpp"
#include "platform/core/BytesReader.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/FileAccess.hpp"
#include "platform/core/PathText.hpp"
#include "platform/formats/TmxReader.hpp"
#include "tools/tmx_converter/CompactMapWriter.hpp"

using modules::interactive::Fence;
using modules::interactive::TextSign;
using modules::pickups::ItemModule;
using modules::levelBridges::Door;
using platform::formats::TiledMap;
using utils::structs::InventoryItem;

namespace {

// Floor, a closed key door on the left edge, a fence in the middle and the hero's start. No object
// has a "properties" element.
constexpr const char* kRoom = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" tiledversion="1.10.2" orientation="orthogonal" renderorder="right-down" width="16" height="10" tilewidth="16" tileheight="16" infinite="0" nextlayerid="4" nextobjectid="4">
 <tileset firstgid="1" name="tiles" tilewidth="16" tileheight="16" tilecount="320" columns="32">
  <image source="tileset.png" width="512" height="160"/>
 </tileset>
 <tileset firstgid="1025" name="objects" tilewidth="16" tileheight="16" tilecount="64" columns="32">
  <image source="objects.png" width="512" height="32"/>
 </tileset>
 <layer id="1" name="ground" width="16" height="10">
  <data encoding="csv">
0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,4,
0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,4,
0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,4,
0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,4,
0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,4,
0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,4,
0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,4,
0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,4,
2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,
3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3
</data>
 </layer>
 <objectgroup id="2" name="objects">
  <object id="1" name="door" gid="1033" x="0" y="128" width="16" height="16"/>
  <object id="2" name="fence" gid="1080" x="128" y="128" width="16" height="16"/>
 </objectgroup>
 <objectgroup id="3" name="hero">
  <object id="3" gid="1025" x="48" y="128" width="16" height="16"/>
 </objectgroup>
</map>
)";

/// How a templated room is made: where its listed tilesets stand and which templates it uses.
struct TemplatedRoom {
    const char* label;
    bool objectsTilesetExternal;  // the objects' tileset is the file "objects.tsx", listed last
    bool sign;                    // a sign from a second tileset the map does not list
    bool tilesTilesetExternal = false;  // the room's own tileset is the file "tiles.tsx", listed first
};

/// The files of a templated room under "assets/maps/", the map as `name` + ".tmx": the room
/// above with a coin placed from a template drawn from "pickups.tsx" (the third row of the
/// objects, gids 1089 on) and, with `sign`, a sign from "signs.tsx" (the fourth row, gids 1121
/// on). The map lists neither tileset; the templates give the objects their properties.
std::map<std::string, std::string> templatedRoomFiles(const TemplatedRoom& room, const std::string& name) {
    std::string map = kRoom;
    const auto replace = [&map](const std::string& from, const std::string& to) {
        const std::size_t at = map.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        map.replace(at, from.size(), to);
    };
    if (room.tilesTilesetExternal) {
        replace(R"( <tileset firstgid="1" name="tiles" tilewidth="16" tileheight="16" tilecount="320" columns="32">
  <image source="tileset.png" width="512" height="160"/>
 </tileset>)",
                R"( <tileset firstgid="1" source="tiles.tsx"/>)");
    }
    if (room.objectsTilesetExternal) {
        replace(R"( <tileset firstgid="1025" name="objects" tilewidth="16" tileheight="16" tilecount="64" columns="32">
  <image source="objects.png" width="512" height="32"/>
 </tileset>)",
                R"( <tileset firstgid="1025" source="objects.tsx"/>)");
    }
    std::string placed = R"(  <object id="4" template="templates/coin.tx" x="96" y="128"/>
)";
    if (room.sign) placed += R"(  <object id="5" template="templates/sign.tx" x="192" y="128"/>
)";
    const std::string heroGroup = " </objectgroup>\n <objectgroup id=\"3\" name=\"hero\">";
    replace(heroGroup, placed + heroGroup);
    const auto tileset = [](const char* tilesetName, int count, const char* image, int height) {
        return R"(<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" tiledversion="1.10.2" name=")" +
               std::string(tilesetName) + R"(" tilewidth="16" tileheight="16" tilecount=")" + std::to_string(count) +
               R"(" columns="32">
 <image source=")" + image + R"(" width="512" height=")" + std::to_string(height) + R"("/>
</tileset>
)";
    };
    return {
        {name + ".tmx", map},
        {"tiles.tsx", tileset("tiles", 320, "tileset.png", 160)},
        {"objects.tsx", tileset("objects", 64, "objects.png", 32)},
        {"sets/pickups.tsx", tileset("pickups", 32, "../objects.png", 16)},
        {"sets/signs.tsx", tileset("signs", 32, "../objects.png", 16)},
        {"templates/coin.tx", R"(<?xml version="1.0" encoding="UTF-8"?>
<template>
 <tileset firstgid="1" source="../sets/pickups.tsx"/>
 <object name="coin" gid="1">
  <properties>
   <property name="item" value="Coin"/>
   <property name="nobounce" value="true"/>
  </properties>
 </object>
</template>
)"},
        {"templates/sign.tx", R"(<?xml version="1.0" encoding="UTF-8"?>
<template>
 <tileset firstgid="1" source="../sets/signs.tsx"/>
 <object name="sign" gid="4">
  <properties>
   <property name="text" value="Mind the step"/>
   <property name="noicon" value=""/>
  </properties>
 </object>
</template>
)"},
    };
}

/// The sample world's assets with a test's own files laid over them.
class AssetsWithFiles : public DefaultAssetLibrary {
public:
    AssetsWithFiles(const std::string& folder, std::map<std::string, std::vector<std::uint8_t>> files)
        : DefaultAssetLibrary(folder, false), files_(std::move(files)) {}

    bool exists(const std::string& id, const std::string& kind = "") const override {
        return files_.count(id) != 0 || DefaultAssetLibrary::exists(id, kind);
    }

protected:
    bool readFile(const std::string& id, std::vector<std::uint8_t>& out) const override {
        const auto found = files_.find(id);
        if (found == files_.end()) return DefaultAssetLibrary::readFile(id, out);
        out = found->second;
        return true;
    }

private:
    std::map<std::string, std::vector<std::uint8_t>> files_;
};

class RoomFromTmxTest : public SampleWorldGameScene {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(openGameScene(true)); }

    static std::shared_ptr<TiledMap> tmxMap() {
        return std::make_shared<TiledMap>(platform::formats::TmxReader::fromText(kRoom, "assets/maps/keys.tmx"));
    }
    /// The map read back from the compact file the converter writes of the TMX map.
    static std::shared_ptr<TiledMap> compactMap() {
        platform::core::BytesReader input(tools::tmx_converter::CompactMapWriter::write(*tmxMap()));
        return std::make_shared<TiledMap>(objects::BinaryTmxReader::run(input));
    }
    /// Builds the room from the map and lets it settle.
    void build(const std::string& name, std::shared_ptr<TiledMap> map) {
        auto room = std::make_shared<scenes::MapNode>(name, 1, nullptr, std::nullopt);
        room->tmx = std::move(map);
        game->loadMap(room);
        frames(30);
        // The checks look at the logical screen, drawn at zoom 1.
        auto& screen = platform::engine::EngineGlobals::screen();
        screen.scale = 1;
        screen.scaleX = screen.scaleY = 1;
        platform::engine::EngineGlobals::resize(256, 160);
    }
    template <class T>
    std::shared_ptr<T> only() const {
        const auto found = game->getModules<T>();
        EXPECT_EQ(found.size(), 1u) << T::staticClass().name();
        return found.empty() ? nullptr : found.front();
    }
    /// The logical screen of the current frame, drawn again.
    std::vector<std::uint32_t> drawnPixels() {
        main->render();
        const auto pixels = std::as_const(*backend.image()).pixels();
        return {pixels.begin(), pixels.end()};
    }
    /// The pixels that differ when the entity is drawn and when it is not.
    int inkOf(platform::engine::EngineEntity& entity) {
        const bool wasVisible = entity.visible;
        entity.visible = true;
        const auto with = drawnPixels();
        entity.visible = false;
        const auto without = drawnPixels();
        entity.visible = wasVisible;
        int ink = 0;
        for (std::size_t i = 0; i < with.size(); ++i) ink += with[i] != without[i];
        return ink;
    }
    /// What a player meets in the room: the door's and the fence's state, and the drawn screen
    /// without the hero (whose idle animation runs on from the first room).
    struct Seen {
        std::string state;
        std::vector<std::uint32_t> screen;
    };
    Seen seen() {
        std::ostringstream s;
        const auto door = only<Door>();
        const auto fence = only<Fence>();
        if (door)
            s << "door opened " << door->opened << " closed picture " << (door->closed ? door->closed->visible : -1)
              << " prompt " << door->activator->enabled << " needs " << door->needId << ";";
        if (fence)
            s << " fence opened " << fence->opened << " picture " << (fence->sprite != nullptr) << " prompts "
              << fence->leftActivator->enabled << fence->rightActivator->enabled << " needs " << fence->needId;
        game->playerOwner->visible = false;
        Seen result{s.str(), drawnPixels()};
        game->playerOwner->visible = true;
        return result;
    }

    /// Lays the files of a templated room over the sample world's assets: the TMX map with its
    /// templates and tilesets under "assets/maps/" as `name`, and the compact file the converter
    /// makes of the same files on disk under "assets/maps2/" as `name` + "_compact". Each room
    /// is then read the way the game reads a room's map (`Boot::bootMap`).
    void layOver(const e2e::WorkFolder& work, const TemplatedRoom& room, const std::string& name) {
        std::map<std::string, std::string> files;
        ASSERT_NO_FATAL_FAILURE(files = templatedRoomFiles(room, name));
        const std::string disk = (work.path() / name).string() + "/maps/";
        std::map<std::string, std::vector<std::uint8_t>> assets;
        for (const auto& [path, text] : files) {
            platform::core::FileAccess::createDirectory(platform::core::PathText::directory(disk + path));
            platform::core::FileAccess::writeText(disk + path, text);
            assets["assets/maps/" + path] = std::vector<std::uint8_t>(text.begin(), text.end());
        }
        const std::string compact = (work.path() / name).string() + "/maps2/" + name + ".tmb";
        tools::tmx_converter::CompactMapWriter::convertFile(disk + name + ".tmx", compact);
        assets["assets/maps2/" + name + "_compact.tmb"] = platform::core::FileAccess::readBytes(compact);
        platform::display::AssetAccess::setInstance(std::make_shared<AssetsWithFiles>(PM_ASSET_DIR, std::move(assets)));
    }
    /// Builds a room by its name from the assets, as the game does; the error's text when it fails.
    std::string buildFromAssets(const std::string& name) {
        try {
            build(name, nullptr);
        } catch (const platform::core::Error& e) {
            return e.text();
        }
        return "";
    }
    /// The cell of a module's entity.
    static std::string cellOf(const modules::Module& module) {
        const auto grid = module.parent ? module.parent->getFast<modules::base::GridModule>() : nullptr;
        if (!grid) return "(no cell)";
        return "(" + std::to_string(grid->rawGridX) + ", " + std::to_string(grid->rawGridY) + ")";
    }
    /// What a player meets in a templated room: the door and the fence as above, the coin and the
    /// sign with their cells, and the drawn screen without the hero.
    Seen seenWithTemplates(bool sign) {
        Seen result = seen();
        std::ostringstream s;
        if (const auto door = only<Door>()) s << " door at " << cellOf(*door);
        if (const auto fence = only<Fence>()) s << " fence at " << cellOf(*fence);
        if (const auto coin = only<ItemModule>())
            s << " item " << (coin->art ? coin->art->name : "(none)") << " at " << cellOf(*coin);
        const auto signs = game->getModules<TextSign>();
        EXPECT_EQ(signs.size(), sign ? 1u : 0u);
        for (const auto& found : signs) s << " sign \"" << found->text.toText() << "\" at " << cellOf(*found);
        result.state += s.str();
        return result;
    }
};

TEST_F(RoomFromTmxTest, ADoorAndAFenceWithoutPropertiesAreBuiltAlikeFromTmxAndCompactFiles) {
    std::vector<Seen> closed, opened;
    for (const bool compact : {false, true}) {
        SCOPED_TRACE(compact ? "compact file" : "TMX map");
        Progress::inventory->addItem(InventoryItem::TKey());
        Progress::inventory->addItem(InventoryItem::TKey());
        build(compact ? "keys_compact" : "keys", compact ? compactMap() : tmxMap());
        const auto door = only<Door>();
        const auto fence = only<Fence>();
        ASSERT_TRUE(door && fence);
        ASSERT_TRUE(door->target && door->closed) << "the door was not given its properties";
        ASSERT_TRUE(fence->sprite) << "the fence was not given its properties";
        EXPECT_FALSE(door->opened);
        EXPECT_TRUE(door->closed->visible);
        EXPECT_GT(inkOf(*door->parent), 0) << "the closed door shows";
        EXPECT_GT(inkOf(*fence->parent), 0) << "the fence shows";
        closed.push_back(seen());

        EXPECT_TRUE(door->activator->use->altUse());
        EXPECT_TRUE(fence->leftActivator->use->altUse());
        frames(60);
        EXPECT_TRUE(door->opened) << "the door opens with the key";
        EXPECT_FALSE(door->closed->visible);
        EXPECT_TRUE(fence->opened) << "the fence opens with the other key";
        EXPECT_FALSE(Progress::inventory->hasItem(InventoryItem::TKey())) << "both keys were used";
        opened.push_back(seen());
    }
    ASSERT_EQ(closed.size(), 2u);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(closed[0].state, closed[1].state);
    EXPECT_TRUE(closed[0].screen == closed[1].screen) << "the closed rooms are drawn alike";
    EXPECT_EQ(opened[0].state, opened[1].state);
    EXPECT_TRUE(opened[0].screen == opened[1].screen) << "the opened rooms are drawn alike";
}

// The converter reads a map's tilesets and templates from their files; the game reads a room's TMX
// map with its templates, keeping the tilesets the map lists as the map lists them. A tileset
// that only templates name follows the listed ranges either way, also after a listed tileset
// file or another such tileset, so the templated objects get the same gids: the same coin and sign
// stand in the same cells.
TEST_F(RoomFromTmxTest, ATemplatedRoomIsBuiltAlikeFromItsTmxMapAndTheConvertersFile) {
    const std::vector<TemplatedRoom> rooms = {
        {"objects' tileset in the map, one template tileset", false, false},
        {"objects' tileset a file listed last", true, false},
        {"two template tilesets", false, true},
        {"objects' tileset a file listed last, two template tilesets", true, true},
    };
    e2e::WorkFolder work("room-from-tmx-templates");
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        const TemplatedRoom& room = rooms[i];
        SCOPED_TRACE(room.label);
        const std::string name = "templated" + std::to_string(i);
        ASSERT_NO_FATAL_FAILURE(layOver(work, room, name));
        std::vector<Seen> built;
        for (const std::string& roomName : {name, name + "_compact"}) {
            SCOPED_TRACE(roomName);
            const std::string error = buildFromAssets(roomName);
            if (!error.empty()) {
                ADD_FAILURE() << "the room is not built: " << error;
                continue;
            }
            const auto coin = only<ItemModule>();
            ASSERT_TRUE(coin && coin->art) << "the coin's template gave no artefact";
            EXPECT_EQ(coin->art->name, "Coin");
            EXPECT_GT(inkOf(*coin->parent), 0) << "the coin shows";
            built.push_back(seenWithTemplates(room.sign));
        }
        if (built.size() != 2) continue;
        EXPECT_EQ(built[0].state, built[1].state);
        EXPECT_TRUE(built[0].screen == built[1].screen) << "the rooms are drawn alike";
    }
}

// A map whose first tileset is a file stays refused as a room when the game reads its TMX map, as
// a template's tileset then reads that file: the room's tiles need their picture in the map. The
// converter stores the tileset in place, so its file builds.
TEST_F(RoomFromTmxTest, ATemplatedRoomWhoseFirstTilesetIsAFileIsRefusedFromItsTmxMap) {
    e2e::WorkFolder work("room-from-tmx-first-tileset");
    ASSERT_NO_FATAL_FAILURE(layOver(work, {"every listed tileset a file", true, true, true}, "filed"));
    EXPECT_EQ(buildFromAssets("filed_compact"), "");
    EXPECT_TRUE(only<ItemModule>()) << "the compact room holds the coin";
    const std::string error = buildFromAssets("filed");
    EXPECT_NE(error.find("Room \"filed\": the first tileset has no image in the map"), std::string::npos) << error;
}

}  // namespace
