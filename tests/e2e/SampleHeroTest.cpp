// The hero built from the sample world's files: its configuration, its six looks with every
// animation the hero plays, long enough for the listeners hung on their frames.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SampleAssetsTest.hpp"
#include "game/Boot.hpp"
#include "game/DefaultAssetLibrary.hpp"
#include "game/Main.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/MoveableModule.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/render/ComplexAnimation.hpp"
#include "game/scenes/AchievementsMenu.hpp"
#include "game/utils/ImageUtil.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/engine/EngineGlobals.hpp"

namespace fs = std::filesystem;

namespace {

// Fixture that opens the sample assets, collects every trace message as text, initialises the
// image utilities and boots the global configuration; TearDown clears that global state so later
// tests start fresh.
class SampleHeroTest : public SampleAssetsTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(openSampleAssets());
        // Trace output is captured so a test can require that building the hero logged nothing.
        platform::core::TraceLog::setOutput(
            [this](const platform::core::Value& v, const platform::core::TracePosition*) { traces_.push_back(v.toText()); });
        utils::ImageUtil::init();
        Boot::bootGlobalConfig();
    }
    void TearDown() override {
        // The output callback captures this, so it is detached before the fixture goes away.
        platform::core::TraceLog::setOutput({});
        Main::globalConfig = platform::core::Value();
        scenes::AchievementsMenu::data.clear();
        SampleAssetsTest::TearDown();
    }

    std::vector<std::string> traces_;
};

TEST_F(SampleHeroTest, EveryLookHasEveryAnimationWithEnoughFrames) {
    auto entity = std::make_shared<objects::ModularEntity>();
    const auto hero = entity->request<modules::PlayerModule>();
    // gtest streams the message only when the check fails, so front() is read only when there is a
    // trace.
    EXPECT_TRUE(traces_.empty()) << traces_.front();
    EXPECT_DOUBLE_EQ(hero->movement->speed, 64);

    // The animations and the fewest frames their listeners need.
    const std::map<std::string, int> common = {
        {"idle", 1},   {"idle_map", 1},    {"walk", 1},     {"push", 1},         {"climbing", 8},
        {"climb_high", 8}, {"jump", 4},    {"fall", 1},     {"ladder_enter", 1}, {"ladder_1", 4},
        {"ladder_2", 6}, {"ladder_exit", 1}, {"die", 1},    {"warp", 1},
    };
    const std::map<std::string, int> hook = {{"fire_1", 13}, {"fire_2", 14}, {"fire_3", 14},
                                             {"fire_1_fail", 3}, {"fire_2_fail", 3}, {"fire_3_fail", 3}};
    const std::map<std::string, int> rocket = {{"fire", 3}};
    // Two prefixes times three looks give the six looks, named for example "hook" or "alt_hook".
    for (const std::string prefix : {"", "alt_"}) {
        for (const auto& [look, extra] : std::vector<std::pair<std::string, const std::map<std::string, int>*>>{
                 {"none", nullptr}, {"hook", &hook}, {"rocket", &rocket}}) {
            const std::string name = prefix + look;
            SCOPED_TRACE(name);
            std::map<std::string, int> wanted = common;
            // map::insert keeps an existing entry, so on a duplicate name the count from common
            // would stay.
            if (extra) wanted.insert(extra->begin(), extra->end());
            for (const auto& [animation, frames] : wanted) {
                // For "alt_rocket" and "fire", this fetches that look's player, which must have at
                // least 3 frames and a positive duration.
                const auto player = hero->anim->getPlayer(name, animation);
                ASSERT_NE(player, nullptr) << animation;
                EXPECT_GE(player->get_frameCount(), frames) << animation;
                EXPECT_GT(player->duration(), 0) << animation;
            }
        }
    }
    // The hook's pull values for one, two and three tiles must each be set to a positive number.
    EXPECT_GT(hero->hookPull1Tile, 0);
    EXPECT_GT(hero->hookPull2Tiles, 0);
    EXPECT_GT(hero->hookPull3Tiles, 0);
}

}  // namespace
