// Look-switch podiums: switching the hero's look, every podium of the scene re-checking its item
// and prompt after a switch, after the room's state is loaded and one frame after a reset.

#include "game/modules/pickups/LevelObjectFixture.hpp"

#include "game/modules/interactive/SpriteSwitcher.hpp"
#include "game/modules/visuals/InteractionVisualModule.hpp"
#include "game/render/ExtSprite.hpp"

namespace {

using modules::interactive::SpriteSwitcher;

class SpriteSwitcherTest : public objtest::LevelObjectTest {
protected:
    void SetUp() override {
        LevelObjectTest::SetUp();
        mushroom = object("modules.interactive.SpriteSwitcher", 4, 7, {{"sprite", "mario"}});
        hat = object("modules.interactive.SpriteSwitcher", 6, 7, {{"sprite", "plain"}});
        dispatches = 0;
        SpriteSwitcher::onSwitch().add(counter);
    }
    void TearDown() override {
        SpriteSwitcher::onSwitch().remove(counter);
        LevelObjectTest::TearDown();
    }
    static bool itemShown(const objtest::EntityPtr& e) { return part<SpriteSwitcher>(e)->sprite->visible; }
    static bool promptOn(const objtest::EntityPtr& e) { return part<SpriteSwitcher>(e)->use->enabled; }
    static bool use(const objtest::EntityPtr& e) { return part<SpriteSwitcher>(e)->use->use->altUse(); }

    objtest::EntityPtr mushroom, hat;
    int dispatches = 0;
    platform::core::Callback<> counter{[this] { ++dispatches; }};
};

TEST_F(SpriteSwitcherTest, UsingThePodiumSwitchesTheLookAndEveryPodiumFollows) {
    // Nothing checks on creation: both show their item at first.
    EXPECT_TRUE(itemShown(mushroom));
    EXPECT_TRUE(itemShown(hat));
    EXPECT_TRUE(use(mushroom));
    EXPECT_TRUE(hero->marioMode);
    frame();
    EXPECT_EQ(look(), "alt_none");
    EXPECT_EQ(dispatches, 1);
    EXPECT_FALSE(itemShown(mushroom));
    EXPECT_FALSE(promptOn(mushroom));
    EXPECT_TRUE(itemShown(hat));
    EXPECT_TRUE(promptOn(hat));
    // Back with the hat.
    EXPECT_TRUE(use(hat));
    EXPECT_FALSE(hero->marioMode);
    EXPECT_TRUE(itemShown(mushroom));
    EXPECT_FALSE(itemShown(hat));
}

TEST_F(SpriteSwitcherTest, ALookAlreadyOnChangesNothingButTheUseIsTaken) {
    EXPECT_TRUE(use(hat));
    EXPECT_FALSE(hero->marioMode);
    EXPECT_EQ(dispatches, 0);
    EXPECT_TRUE(itemShown(hat));
}

TEST_F(SpriteSwitcherTest, AResetChecksAgainOneFrameLater) {
    hero->marioMode = true;
    mushroom->onReset();
    hat->onReset();
    EXPECT_TRUE(itemShown(mushroom));
    frame();
    EXPECT_FALSE(itemShown(mushroom));
    EXPECT_TRUE(itemShown(hat));
}

TEST_F(SpriteSwitcherTest, ALoadedRoomStateShowsWhatTheHerosLookAllows) {
    // The room was saved while the hero wore the normal look; he comes back in the other one.
    use(mushroom);
    use(hat);
    ASSERT_TRUE(itemShown(mushroom));
    ASSERT_FALSE(itemShown(hat));
    hero->marioMode = true;
    for (const auto& podium : {mushroom, hat}) podium->postload();
    EXPECT_FALSE(itemShown(mushroom));
    EXPECT_FALSE(promptOn(mushroom));
    EXPECT_TRUE(itemShown(hat));
    EXPECT_TRUE(promptOn(hat));
    EXPECT_EQ(dispatches, 2) << "a check switches nothing";
}

TEST_F(SpriteSwitcherTest, APodiumOutOfTheSceneNoLongerListens) {
    scene->remove(hat);
    scene->updateLists();
    use(mushroom);
    EXPECT_TRUE(itemShown(hat));
}

}  // namespace
