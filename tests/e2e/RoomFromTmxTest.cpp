// A room drawn in the standard map editor, read from its TMX map and from the compact file the
// converter makes of it, built in the in-game scene on the sample world: a closed key door and a
// fence placed without custom properties are built with their defaults either way, so both files
// give the same room; their pictures show, and each opens with a key.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "SampleWorldGameScene.hpp"
#include "game/Progress.hpp"
#include "game/modules/base/InteractionModule.hpp"
#include "game/modules/interactive/Fence.hpp"
#include "game/modules/levelBridges/Door.hpp"
#include "game/modules/visuals/InteractionVisualModule.hpp"
#include "game/objects/BinaryTmxReader.hpp"
#include "game/render/ExtImage.hpp"
#include "game/render/ExtSprite.hpp"
#include "game/scenes/MapNode.hpp"
#include "game/utils/InventoryManager.hpp"
#include "game/utils/struct/InventoryItem.hpp"
#include "platform/core/BytesReader.hpp"
#include "platform/formats/TmxReader.hpp"
#include "tools/tmx_converter/CompactMapWriter.hpp"

using modules::interactive::Fence;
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

}  // namespace
