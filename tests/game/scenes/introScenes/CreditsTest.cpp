// The credits parts inside the player: a card's words, name, portrait and icon arriving on
// their schedule and the card closing by itself; the list scrolling up and closing, or ending
// on a click; both starting over when the player goes back to them.
#include <gtest/gtest.h>

#include "game/scenes/CutsceneFixture.hpp"
#include "game/scenes/introScenes/credits/CreditList.hpp"
#include "game/scenes/introScenes/credits/MainCredits.hpp"
#include "game/render/ExtGraphiclist.hpp"
#include "platform/engine/KeyCodes.hpp"

namespace {

using scenes::introScenes::CutsceneMode;
using scenes::introScenes::credits::CreditList;
using scenes::introScenes::credits::MainCredits;

class CreditsTest : public cutscenetest::CutsceneFixture {
protected:
    void SetUp() override {
        CutsceneFixture::SetUp();
        picture("assets/p.png", 40, 50);
        picture("assets/p_icon.png", 8, 8);
        assets->put("assets/credits/list.txt", "[color=0xFBC52A]Thanks[/color]");
    }
    std::shared_ptr<render::SizedGraphic> member(const std::shared_ptr<MainCredits>& card, std::size_t index) {
        return std::dynamic_pointer_cast<render::ExtGraphiclist>(card->disp->get_graphic())->get_graphics().at(index);
    }
};

TEST_F(CreditsTest, ACardArrivesPieceByPieceAndClosesItself) {
    load("@PROGRAM: scenes.introScenes.credits.MainCredits {info: 'one two three', author: 'Wren', "
         "portrait: 'assets/p'} // #AFTER");
    const auto card = std::dynamic_pointer_cast<MainCredits>(player->script[0]->part);
    ASSERT_NE(card, nullptr);
    play();
    EXPECT_EQ(Scenes::global->bgColor, 0x18211Bu);
    const auto word1 = member(card, 1), word2 = member(card, 2), name = member(card, 3), portrait = member(card, 4),
               icon = member(card, 5);
    EXPECT_EQ(word1->x, 256) << "later words of a line come from the right edge";
    EXPECT_EQ(name->y, 160);
    EXPECT_EQ(portrait->x, 256);
    EXPECT_EQ(icon->y, -8);
    run(0.25);
    EXPECT_LT(word1->x, 256);
    EXPECT_EQ(word2->x, 256);
    run(0.6);  // 0.85 s
    EXPECT_EQ(name->y, 160);
    run(0.1);
    EXPECT_LT(name->y, 160);
    run(1.0);  // 1.95 s: the portrait is in, the icon on its way
    EXPECT_EQ(portrait->x, 173);
    EXPECT_EQ(portrait->y, 23);
    run(0.5);
    // Three words with their gaps end at x 45; one line of text puts the name at y 94.
    EXPECT_EQ(name->x, 47);
    EXPECT_EQ(name->y, 94);
    EXPECT_EQ(icon->x, 47);
    EXPECT_EQ(icon->y, 84);
    run(1.1);  // 3.55 s
    EXPECT_EQ(player->mode, CutsceneMode::MProgram);
    EXPECT_FALSE(inPlayer(player->fadingEnt));
    run(0.1);
    EXPECT_TRUE(inPlayer(player->fadingEnt)) << "the card closed at 3.6 s";
}

TEST_F(CreditsTest, ACardShownAgainStartsOverAndClosesAgain) {
    load("@ANCHOR // @PROGRAM: scenes.introScenes.credits.MainCredits {info: 'a', author: 'B', portrait: 'assets/p'}"
         " // #AFTER // #LAST");
    play();
    run(3.0 + 0.6 + 0.6);
    ASSERT_EQ(player->mode, CutsceneMode::MText);
    EXPECT_TRUE(player->revert());
    run(0.6);
    ASSERT_EQ(player->mode, CutsceneMode::MProgram);
    // Shown after the 0.5 s fade, it closes 3.2 s later and fades to the page.
    run(3.0);
    EXPECT_EQ(player->mode, CutsceneMode::MProgram);
    run(0.7);
    EXPECT_EQ(player->mode, CutsceneMode::MText) << "the card closed by itself again";
}

TEST_F(CreditsTest, TheListScrollsUpAndClosesOrEndsOnAClick) {
    load("@PROGRAM: scenes.introScenes.credits.CreditList {list: 'assets/credits/list.txt'} // #AFTER");
    const auto list = std::dynamic_pointer_cast<CreditList>(player->script[0]->part);
    ASSERT_NE(list, nullptr);
    const auto text = list->motion->target;
    EXPECT_EQ(*list->button->hitbox(), (platform::display::Rect{0, 0, 256, 160}));
    play();
    const double height = text->height;
    const double seconds = (160 + height) / 20;
    EXPECT_NEAR(text->y, 160, 0.5);
    run(seconds / 2);
    EXPECT_NEAR(text->y, (160 - height) / 2, 0.5);
    run(seconds / 2 - 0.1);
    EXPECT_EQ(player->mode, CutsceneMode::MProgram);
    run(0.15);
    EXPECT_TRUE(inPlayer(player->fadingEnt)) << "the list closed when it had passed";

    // The full-screen box has the focus: pressing and releasing the jump action clicks it.
    platform::engine::EngineInput::define("jump", {platform::engine::KeyCodes::X});
    load("@PROGRAM: scenes.introScenes.credits.CreditList {list: 'assets/credits/list.txt'} // #AFTER");
    play();
    run(1);
    EXPECT_FALSE(inPlayer(player->fadingEnt));
    tap(platform::engine::KeyCodes::X);
    frame();
    EXPECT_TRUE(inPlayer(player->fadingEnt)) << "a click moves on at once";
}

}  // namespace
