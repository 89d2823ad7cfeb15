// Every room of the sample world as a player meets it, built from the asset folder in the in-game
// scene: a warp into the room without a cell (the world map's warp; a resumed game and the secret
// ending place the hero the same way) puts the hero on a free cell where he can stand, the room's
// own start; and every placed object that has a picture shows ink in its cell on a drawn frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "SampleWorldGameScene.hpp"
#include "game/Boot.hpp"
#include "game/DefaultAssetLibrary.hpp"
#include "game/LocaleImpl.hpp"
#include "game/MainTestSupport.hpp"
#include "game/Progress.hpp"
#include "game/gui/GuiController.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/GravityModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/MoveableModule.hpp"
#include "game/modules/interactive/WeaponSlotModule.hpp"
#include "game/modules/levelBridges/WarpZone.hpp"
#include "game/modules/visuals/ScriptableVisual.hpp"
#include "game/objects/GameMap.hpp"
#include "game/objects/MapLoader.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/objects/Tile.hpp"
#include "game/scenes/MapMenu.hpp"
#include "game/scenes/MapNode.hpp"
#include "game/utils/ImageUtil.hpp"
#include "game/utils/Scripter.hpp"
#include "platform/app/SoftwareRenderBackend.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/display/PixelImage.hpp"
#include "platform/engine/DrawBatch.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineScreen.hpp"

using scenes::MapMenu;
using scenes::MapNode;

namespace {

class SampleRoomsOnScreenTest : public SampleWorldGameScene {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(openGameScene(true)); }

    /// The rooms of the world map, by name.
    static std::vector<std::shared_ptr<MapNode>> rooms() {
        std::vector<std::shared_ptr<MapNode>> all;
        for (const std::string& name : MapMenu::index.keys()) all.push_back(MapMenu::index.get(name).as<MapNode>());
        return all;
    }
    /// The world map's warp into the room (no cell given), then the warp's animation.
    void warpInto(const std::shared_ptr<MapNode>& room) {
        game->warp(room, 0, 0, true);
        frames(90);
    }
    bool heroStandsFree() const {
        const auto [x, y] = heroCell();
        const auto& hero = game->player;
        if (x < 0 || x > 15 || y < 0 || y > 9 || !hero->movement->canStandIn(x, y)) return false;
        const objects::Tile* tile = game->map->find(x, y);
        return hero->grav->canWalkOn(x, y + 1) || (tile && tile->isType("ladder"));
    }
};

TEST_F(SampleRoomsOnScreenTest, AWarpIntoAnyRoomPutsTheHeroOnTheRoomsStartWhereHeCanStand) {
    const auto all = rooms();
    ASSERT_GE(all.size(), 9u);
    for (const auto& room : all) {
        SCOPED_TRACE(room->name);
        warpInto(room);
        ASSERT_EQ(game->activeMap, room);
        // The room has a start of its own: restarting it puts the hero back there, not on the
        // start of the room he came from.
        EXPECT_EQ(game->playerOwner->mapName, room->name) << "the room has no player-start object";
        EXPECT_EQ(heroCell(), std::make_pair(game->playerStartX, game->playerStartY));
        EXPECT_TRUE(heroStandsFree()) << "hero at " << heroCell().first << "," << heroCell().second;
    }
}

/// Components whose objects draw nothing of their own in the room: areas that react to the hero,
/// the exits of ladders at a room's edge (the ladder's tile is the picture), objects that show only
/// their use prompt (the sample places a picture of its own on their cell, checked as an object of
/// its own), and the text a level script writes, which is drawn by an entity of its own that this
/// frame comparison does not hide.
const std::set<std::string> NO_PICTURE_OF_THEIR_OWN = {
    "modules.interactive.Trigger",         "modules.technical.DiaryTrigger",   "modules.levelBridges.Exit",
    "modules.interactive.ScriptedInteractor", "modules.interactive.InformationSign", "modules.visuals.TextModule",
};

/// The pixels of the last drawn frame.
std::vector<std::uint32_t> drawnPixels(const platform::app::SoftwareRenderBackend& backend) {
    const auto pixels = std::as_const(*backend.image()).pixels();
    return {pixels.begin(), pixels.end()};
}

TEST_F(SampleRoomsOnScreenTest, EveryPlacedObjectWithAPictureShowsInkInItsCell) {
    constexpr int CELL = 16;
    for (const auto& room : rooms()) {
        SCOPED_TRACE(room->name);
        warpInto(room);
        ASSERT_EQ(game->activeMap, room);
        // The settings' zoom applies to the next frames: the check looks at the logical screen.
        auto& screen = platform::engine::EngineGlobals::screen();
        screen.scale = 1;
        screen.scaleX = screen.scaleY = 1;
        platform::engine::EngineGlobals::resize(256, 160);
        std::ostringstream inkless;
        int checked = 0;
        for (const auto& [id, entity] : game->guids) {
            if (!entity || entity->get_scene() != game.get()) continue;
            std::string classes;
            bool noPicture = false;
            bool severalCells = false;
            for (const auto& module : entity->modules) {
                if (module->get_name() == "modules.base.GridModule") continue;
                classes += " " + module->get_name();
                noPicture = noPicture || NO_PICTURE_OF_THEIR_OWN.count(module->get_name()) > 0;
                severalCells = severalCells || module->get_name() == "modules.base.ComplexSolidModule";
            }
            if (noPicture) continue;
            const int cellX = static_cast<int>(std::floor(entity->get_x() / CELL));
            const int cellY = static_cast<int>(std::floor(entity->get_y() / CELL));
            // The same frame drawn with and without the object: its ink is what differs.
            const bool wasVisible = entity->visible;
            entity->visible = true;
            main->render();
            const auto with = drawnPixels(backend);
            entity->visible = false;
            main->render();
            const auto without = drawnPixels(backend);
            entity->visible = wasVisible;
            int ink = 0;
            int inkAnywhere = 0;
            for (int y = 0; y < 160; ++y)
                for (int x = 0; x < 256; ++x) {
                    if (with[y * 256 + x] == without[y * 256 + x]) continue;
                    ++inkAnywhere;
                    if (x / CELL == cellX && y / CELL == cellY) ++ink;
                }
            ++checked;
            // An object over several cells (the airship) may leave its anchor cell clear.
            if ((severalCells ? inkAnywhere : ink) == 0 || !wasVisible)
                inkless << "\n  object " << id << " at cell " << cellX << "," << cellY << (wasVisible ? "" : " (hidden)") << " ink on screen " << inkAnywhere
                        << ":" << classes;
        }
        EXPECT_GT(checked, 0);
        EXPECT_EQ(inkless.str(), "") << "placed objects that show no ink in their cell";
    }
}

}  // namespace
