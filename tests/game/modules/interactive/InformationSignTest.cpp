// Information signs: the panel opening in 1.0 s and closing in 0.8 s on any input once open, the
// hero held meanwhile, the modal layer, and a state load closing the panel at once.
#include <gtest/gtest.h>

#include "game/modules/levelBridges/LevelObjectFixture.hpp"
#include "game/gui/GameGui.hpp"
#include "game/gui/GuiController.hpp"
#include "game/modules/base/InteractionModule.hpp"
#include "game/modules/interactive/InformationSign.hpp"
#include "game/modules/visuals/InteractionVisualModule.hpp"
#include "game/render/ExtSprite.hpp"
#include "game/render/ExtStamp.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/KeyCodes.hpp"

using modules::interactive::InformationSign;
using platform::engine::EngineInput;
using platform::engine::KeyCodes;

namespace {

using namespace levelobjects;

// Room "here" holds the player at 4,7, sign 2 whose hint yields no picture (see the last test) and
// sign 3 with hint "map"; it is entered before each test.
class InformationSignTest : public LevelObjectTest {
protected:
    void SetUp() override {
        LevelObjectTest::SetUp();
        enter(makeRoom("here", {at(1, PLAYER, 4, 7), at(2, INFO_SIGN, 5, 7, {{"hint", "assets/nothing"}}),
                                at(3, INFO_SIGN, 9, 7, {{"hint", "map"}})}));
        // Sounds made while entering are cleared so each test counts only the sign's own.
        sounds.clear();
    }
    std::shared_ptr<InformationSign> sign() const { return object<InformationSign>(3); }
    // The open panel adds one GUI layer, and closing it removes that layer again.
    int layers() const { return static_cast<int>(main->gui->layers.size()); }
    /// Frames until the panel is fully open, at most `seconds`; the seconds it took.
    double untilShown(double seconds) {
        int frames = 0;
        // Stops at the first frame where the panel reports shown, or once frames*DT reaches
        // seconds. With the panel open after n frames it returns n*DT.
        while (!sign()->shown && frames * DT < seconds) {
            frame();
            ++frames;
        }
        return frames * DT;
    }
};

TEST_F(InformationSignTest, OpensInOneSecondAndClosesOnAKeyInPointEightSeconds) {
    ASSERT_NE(sign()->guiHint, nullptr);
    EXPECT_EQ(sign()->guiHint->x, 8);
    EXPECT_FALSE(sign()->guiEnt->visible);
    // altUse opens at once: it locks the player under "sign", pushes one layer, disables the use
    // icon, shows the panel with its scroll at y 170 and plays the scroll sound. The rest is the
    // slide.
    EXPECT_TRUE(sign()->use->altUse());
    EXPECT_TRUE(game->player->lockedBy("sign"));
    EXPECT_EQ(layers(), 1);
    EXPECT_FALSE(sign()->useIcon->enabled);
    EXPECT_TRUE(sign()->guiEnt->visible);
    EXPECT_EQ(sign()->guiScroll->y, 170);
    EXPECT_EQ(sounds, (Texts{"assets/sfx/scroll.ogg"}));

    // A key held while the panel opens does not shorten it.
    EngineInput::keyDown(KeyCodes::A);
    frame();
    EngineInput::keyUp(KeyCodes::A);
    frame();
    // The two frames spent on the key press are added back because untilShown counts only its own
    // frames; the 2.5 DT margin allows for frame rounding.
    const double opening = untilShown(2.0) + 2 * DT;
    EXPECT_NEAR(opening, 1.0, 2.5 * DT);
    EXPECT_EQ(sign()->guiScroll->y, InformationSign::SCROLL_SHOWN_Y);
    EXPECT_EQ(sign()->guiHint->y, InformationSign::SCROLL_SHOWN_Y);
    EXPECT_EQ(sign()->guiBg->alpha, 1.0);
    advance(0.5);
    EXPECT_TRUE(sign()->shown) << "it stays open without input";

    EngineInput::keyDown(KeyCodes::A);
    frame();
    EngineInput::keyUp(KeyCodes::A);
    // Counting starts at 1 for the frame that carried the key press.
    int frames = 1;
    while (sign()->guiEnt->visible && frames < 100) {
        frame();
        ++frames;
    }
    EXPECT_NEAR(frames * DT, 0.8, 2.5 * DT);
    EXPECT_TRUE(game->player->lockedBy("sign") == false);
    EXPECT_FALSE(sign()->shown);
    EXPECT_EQ(layers(), 0);
    EXPECT_TRUE(sign()->useIcon->enabled);
    EXPECT_EQ(game->gui->guiMode, gui::GuiMode::GInactive);
    EXPECT_EQ(sounds, (Texts{"assets/sfx/scroll.ogg", "assets/sfx/scroll.ogg"}));

    // And again at once.
    EXPECT_TRUE(sign()->use->altUse());
    EXPECT_NEAR(untilShown(2.0), 1.0, 2.5 * DT);
}

TEST_F(InformationSignTest, AKeyHeldWhenThePanelIsOpenClosesItAsSoonAsTheSlideEnds) {
    sign()->use->altUse();
    EngineInput::keyDown(KeyCodes::A);
    untilShown(2.0);
    ASSERT_TRUE(sign()->shown);
    // With the key still down, the closing slide starts in the very frame the opening one ended.
    // The move tween is therefore active again while the background is still fully opaque.
    EXPECT_TRUE(sign()->guiMoveTween->active) << "closing in the frame the opening slide ended";
    EXPECT_EQ(sign()->guiBg->alpha, 1.0);
    // Releases the key so it is not left down afterwards.
    EngineInput::keyUp(KeyCodes::A);
}

TEST_F(InformationSignTest, ALoadedStateClosesThePanelAtOnce) {
    platform::core::ByteBuffer saved;
    // The state is saved while the panel is closed.
    sign()->save(saved);
    sign()->use->altUse();
    untilShown(2.0);
    ASSERT_TRUE(sign()->guiEnt->visible);
    sounds.clear();
    saved.setPosition(0);
    // Loading that state while the panel is open undoes all that altUse did, without a sound: the
    // tweens stop, the layer is popped and the lock lifted.
    sign()->load(saved);
    EXPECT_FALSE(sign()->guiEnt->visible);
    EXPECT_FALSE(sign()->shown);
    EXPECT_FALSE(sign()->bgAlphaTween->active);
    EXPECT_FALSE(sign()->guiMoveTween->active);
    EXPECT_TRUE(sign()->useIcon->enabled);
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(layers(), 0) << "the menus are reachable again";
    EXPECT_FALSE(game->player->lockedBy("sign"));
    // A load while the panel is closed gives back nothing it did not take.
    main->gui->addLayer();
    saved.setPosition(0);
    sign()->load(saved);
    EXPECT_EQ(layers(), 1);
}

TEST_F(InformationSignTest, ASignWithoutItsPictureStillOpens) {
    // Sign 2's hint gives no picture, so guiHint is null; opening must not depend on it.
    const auto plain = object<InformationSign>(2);
    EXPECT_EQ(plain->guiHint, nullptr);
    plain->use->altUse();
    int frames = 0;
    while (!plain->shown && frames < 100) {
        frame();
        ++frames;
    }
    EXPECT_TRUE(plain->shown);
}

}  // namespace
