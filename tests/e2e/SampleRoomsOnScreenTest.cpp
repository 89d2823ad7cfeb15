// Every room of the sample world as a player meets it, built from the asset folder in the in-game
// scene: a warp into the room without a cell (the world map's warp; a resumed game and the secret
// ending place the hero the same way) puts the hero on a free cell where he can stand, the room's
// own start; every placed object that has a picture shows ink in its cell on a drawn frame; the
// loft's podiums show what the hero's look can switch to; the tower's sky passes behind its walls;
// the hero on the airship's deck is drawn whole.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "game/modules/interactive/SpriteSwitcher.hpp"
#include "game/modules/interactive/WeaponSlotModule.hpp"
#include "game/modules/levelBridges/WarpZone.hpp"
#include "game/modules/visuals/InteractionVisualModule.hpp"
#include "game/modules/visuals/ScriptableVisual.hpp"
#include "game/objects/GameMap.hpp"
#include "game/objects/MapLoader.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/objects/Tile.hpp"
#include "game/render/ExtSprite.hpp"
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
    /// The settings' zoom applies to the frames after a warp: the checks look at the logical screen.
    static void drawTheLogicalScreen() {
        auto& screen = platform::engine::EngineGlobals::screen();
        screen.scale = 1;
        screen.scaleX = screen.scaleY = 1;
        platform::engine::EngineGlobals::resize(256, 160);
    }
    /// The pixels of the current frame drawn again.
    std::vector<std::uint32_t> drawnPixels() {
        main->render();
        const auto pixels = std::as_const(*backend.image()).pixels();
        return {pixels.begin(), pixels.end()};
    }
    /// The current frame drawn with and without the entity: whether each pixel differs (its ink).
    std::vector<bool> inkOf(platform::engine::EngineEntity& entity) {
        const bool wasVisible = entity.visible;
        entity.visible = true;
        const auto with = drawnPixels();
        entity.visible = false;
        const auto without = drawnPixels();
        entity.visible = wasVisible;
        std::vector<bool> ink(with.size());
        for (std::size_t i = 0; i < with.size(); ++i) ink[i] = with[i] != without[i];
        return ink;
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

TEST_F(SampleRoomsOnScreenTest, EveryPlacedObjectWithAPictureShowsInkInItsCell) {
    constexpr int CELL = 16;
    for (const auto& room : rooms()) {
        SCOPED_TRACE(room->name);
        warpInto(room);
        ASSERT_EQ(game->activeMap, room);
        drawTheLogicalScreen();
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
            const bool wasVisible = entity->visible;
            const auto drawn = inkOf(*entity);
            int ink = 0;
            int inkAnywhere = 0;
            for (int y = 0; y < 160; ++y)
                for (int x = 0; x < 256; ++x) {
                    if (!drawn[y * 256 + x]) continue;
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

TEST_F(SampleRoomsOnScreenTest, TheLoftsPodiumsShowWhatTheHerosLookCanSwitchTo) {
    const auto loft = MapMenu::room("loft");
    const auto podiums = [&] {
        std::string shown;
        for (const auto& podium : game->getModules<modules::interactive::SpriteSwitcher>())
            shown += podium->setTo + (podium->sprite->visible ? " item" : " empty") +
                     (podium->use->enabled ? ", prompt; " : ", no prompt; ");
        return shown;
    };
    const std::string normalLook = "mario item, prompt; hat empty, no prompt; ";
    const std::string mushroomLook = "mario empty, no prompt; hat item, prompt; ";

    warpInto(loft);
    EXPECT_EQ(podiums(), normalLook) << "first entry";
    // The hero leaves, puts the mushroom look on elsewhere and comes back to the saved room.
    warpInto(MapMenu::room("yard"));
    game->player->marioMode = true;
    warpInto(loft);
    EXPECT_EQ(podiums(), mushroomLook) << "entry in the other look";
    game->onRestartClick();
    frames(90);
    EXPECT_EQ(podiums(), mushroomLook) << "after a restart";
    game->player->marioMode = false;
    warpInto(MapMenu::room("yard"));
    warpInto(loft);
    EXPECT_EQ(podiums(), normalLook) << "entry in the normal look again";
}

TEST_F(SampleRoomsOnScreenTest, TheTowersSkyPassesBehindItsWalls) {
    warpInto(MapMenu::room("tower"));
    drawTheLogicalScreen();
    constexpr int CELL = 16;
    // The two top rows: the sky with its clouds, between the walls of columns 0 and 15.
    const auto topRows = [&] {
        const auto pixels = drawnPixels();
        return std::vector<std::uint32_t>(pixels.begin(), pixels.begin() + 256 * 2 * CELL);
    };
    const auto before = topRows();
    frames(40);  // the clouds move 16 pixels
    const auto after = topRows();
    int wallChanged = 0, skyChanged = 0;
    for (int y = 0; y < 2 * CELL; ++y)
        for (int x = 0; x < 256; ++x) {
            if (before[y * 256 + x] == after[y * 256 + x]) continue;
            ++(x < CELL || x >= 256 - CELL ? wallChanged : skyChanged);
        }
    EXPECT_GT(skyChanged, 0) << "the clouds move";
    EXPECT_EQ(wallChanged, 0) << "the walls' top cells change as the clouds pass";
}

TEST_F(SampleRoomsOnScreenTest, TheHeroOnTheAirshipsDeckIsDrawnWhole) {
    warpInto(MapMenu::room("8"));
    drawTheLogicalScreen();
    // The pixels the hero changes on a drawn frame, standing still at a cell.
    const auto heroInk = [&](int column, int row) {
        game->player->grid->setPos(column, row);
        frames(60);
        EXPECT_EQ(heroCell(), std::make_pair(column, row));
        const auto ink = inkOf(*game->playerOwner);
        return static_cast<int>(std::count(ink.begin(), ink.end(), true));
    };
    const int onTheFloor = heroInk(3, 7);
    ASSERT_GT(onTheFloor, 40);
    // The ship's cell is (11, 8): its deck is the row above, over the columns 11 to 14.
    for (int column = 11; column <= 14; ++column)
        EXPECT_GE(heroInk(column, 7), onTheFloor * 9 / 10) << "the hero at column " << column << " is partly hidden";
}

}  // namespace
