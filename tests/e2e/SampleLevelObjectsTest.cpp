// The level objects of the sample world's hall and station, built from the asset folder by the
// boot steps and played in the in-game scene: the sign reads itself as the hero walks over it, the
// warp pad takes the hero to the station and the station's pad brings it back, both logged.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "SampleWorldGameScene.hpp"
#include "game/Boot.hpp"
#include "game/Constants.hpp"
#include "game/DefaultAssetLibrary.hpp"
#include "game/LocaleImpl.hpp"
#include "game/MainTestSupport.hpp"
#include "game/Progress.hpp"
#include "game/UnicodeTools.hpp"
#include "game/gui/GuiController.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/MoveableModule.hpp"
#include "game/modules/interactive/NPC.hpp"
#include "game/modules/interactive/TextSign.hpp"
#include "game/modules/levelBridges/WarpZone.hpp"
#include "game/objects/MapLoader.hpp"
#include "game/objects/TextDisplay.hpp"
#include "game/scenes/DiaryMenu.hpp"
#include "game/scenes/MapMenu.hpp"
#include "game/scenes/MapNode.hpp"
#include "game/utils/ImageUtil.hpp"
#include "game/utils/Scripter.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/engine/EngineGlobals.hpp"

using scenes::MapMenu;
using scenes::MapNode;

namespace {

class SampleLevelObjectsTest : public SampleWorldGameScene {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(openGameScene(false));
        game->player->mildReset();
        game->player->grid->setPos(0, 0);
        modules::levelBridges::WarpZone::warpLog.clear();
    }

    static std::shared_ptr<MapNode> room(const std::string& name) { return MapMenu::index.get(name).as<MapNode>(); }
    /// The hero walks one cell to the right, as its movement does, and the step ends.
    void walkRight() {
        game->player->movement->move(heroCell().first + 1, heroCell().second);
        for (int i = 0; i < 60 && game->player->movement->moving; ++i) frames(1);
    }
};

TEST_F(SampleLevelObjectsTest, TheHallsSignReadsItselfAndItsPadTakesTheHeroToTheStationAndBack) {
    game->player->grid->setPos(2, 7);
    game->loadMap(room("hall"));
    frames(2);
    ASSERT_EQ(game->activeMap, room("hall"));
    ASSERT_NE(game->guids.at(3)->getFast<modules::interactive::TextSign>(), nullptr);
    ASSERT_NE(game->guids.at(5)->getFast<modules::interactive::NPC>(), nullptr);

    walkRight();  // onto the sign
    ASSERT_EQ(heroCell(), std::make_pair(3, 7));
    EXPECT_EQ(game->textDisp->text,
              UnicodeTools::lookup("Step on the blue ring to reach the station.", UnicodeTools::lowerToUpper));

    walkRight();
    walkRight();
    game->player->grid->setPos(6, 7);  // onto the pad
    frames(60);
    EXPECT_EQ(game->activeMap, room("station"));
    ASSERT_NE(game->guids.at(3)->getFast<modules::levelBridges::WarpZone>(), nullptr);
    EXPECT_EQ(game->guids.at(3)->getFast<modules::levelBridges::WarpZone>()->target, room("hall"));
    game->player->grid->setPos(11, 7);  // onto the station's pad
    frames(60);
    EXPECT_EQ(game->activeMap, room("hall"));
    const std::vector<std::int32_t> log = {modules::levelBridges::WarpZone::hashOf(4, "hall"),
                                           modules::levelBridges::WarpZone::hashOf(3, "station")};
    EXPECT_EQ(modules::levelBridges::WarpZone::warpLog, log);
}

}  // namespace
