// Rainbow colouring, the caption's placement and its move between scenes, text buttons and the
// back buttons.
#include <tuple>

#include "GuiPictureFixture.hpp"
#include "game/gui/GuiLinker.hpp"
#include "game/gui/shared/Hint.hpp"
#include "game/gui/shared/RainbowText.hpp"
#include "game/gui/shared/TextButton.hpp"
#include "game/utils/GuiUtil.hpp"
#include "platform/engine/EngineScene.hpp"

namespace guitest {
namespace {

using gui::shared::Hint;
using gui::shared::RainbowText;
using gui::shared::TextButton;

// Adds a helper that reads the colours back out of laid-out text.
class TextWidgetsTest : public GuiPictureTest {
protected:
    /// The tints of the laid-out runs with text, in order.
    static std::vector<std::int32_t> tints(const render::BlitText& text) {
        // Collects the tint of each non-empty piece across all formatted lines in order. Empty
        // pieces are skipped, so only visible text counts.
        std::vector<std::int32_t> out;
        for (const auto& line : text.textFormatted)
            for (const auto& piece : line->pieces)
                if (!piece->text.empty()) out.push_back(piece->tint);
        return out;
    }
};

// Each case lists the expected tint of each run and the canvas height. One line is 14 pixels, two
// lines are 28, and empty text still takes one line's height. The alternative palette starts from
// different colours.
TEST_F(TextWidgetsTest, RainbowColoursRunPerWordAndLine) {
    constexpr int c0 = 0x68A941, c1 = 0x1E8BD8, c2 = 0xFBC52A;
    const std::vector<std::tuple<std::string, bool, std::vector<std::int32_t>, int>> cases = {
        {"AB CD", false, {c0, c1, c2, c0, c1}, 14},
        {"abcdef", false, {c0, c1, c2, c1, c2, c1}, 14},
        {"ab\ncd", false, {c0, c1, c1, c2}, 28},   // the break took colour 2 and counts as a letter
        {"AB", true, {0x06942B, 0xF4B619}, 14},
        {"", false, {}, 14},
    };
    for (const auto& [text, alt, expected, height] : cases) {
        // A new 200-wide target for each case keeps each case's layout separate.
        render::BlitText target("main", 200, 0);
        RainbowText::makeRainbow(text, target, alt);
        EXPECT_EQ(tints(target), expected) << text;
        EXPECT_EQ(target.canvasHeight, height) << text;
        // makeRainbow leaves the raw text exactly as it was given.
        EXPECT_EQ(target.textRaw, text);
    }
}

// The alternative background takes precedence over the dark one, and with neither flag set the
// background is 0.
TEST_F(TextWidgetsTest, RainbowEntityBackgrounds) {
    const std::vector<std::tuple<bool, bool, std::int32_t>> cases = {
        {false, false, 0}, {true, false, RainbowText::BACKGROUND_ALT}, {false, true, RainbowText::BACKGROUND_DARK},
        {true, true, RainbowText::BACKGROUND_ALT}};
    for (const auto& [alt, dark, background] : cases) {
        // The entity keeps the x it was given and takes its width from its text.
        RainbowText r("ab", 10, 20, render::Align::Center, 100, alt, dark);
        EXPECT_EQ(r.txt->background, background);
        EXPECT_EQ(r.get_x(), 10);
        EXPECT_EQ(r.width, r.txt->width);
        EXPECT_EQ(r.txt->align, render::Align::Center);
    }
}

// --- Captions ---------------------------------------------------------------------------------

TEST_F(TextWidgetsTest, CaptionIsCentredUnderThePointAndKeptOnScreen) {
    // A first show measures the caption: two capital T's of the test font are 11 pixels wide.
    Hint::show("tt", 48, 20);
    ASSERT_NE(Hint::i, nullptr);
    const int w = Hint::i->txt->width;
    const int h = Hint::i->txt->height;
    ASSERT_EQ(w, 11);   // two 'T' of the test font (the text is shown in capitals)
    ASSERT_GE(h, 10);
    // (x centre, top) -> (entity x, entity y)
    const std::vector<std::tuple<double, double, double, double>> cases = {
        {48, 20, 43, 20},                 // 48 - 5.5 = 42.5, rounded half up
        {2, 20, 0, 20},                   // too little room on the left
        {254, 20, 256 - 11, 20},          // too little on the right
        {48, 151, 43, 160 - h + 1},       // one pixel row stays below the screen edge
        {48, 160 - h - 2, 43, 160 - h - 2},
    };
    // x is the centre minus w/2, rounded half up and kept within [0, 256 - w]. If top + h passes
    // 160, the caption is lifted to 160 - h + 1.
    for (const auto& [x, y, ex, ey] : cases) {
        Hint::show("tt", x, y);
        EXPECT_EQ(Hint::i->get_x(), ex) << x << ", " << y;
        EXPECT_EQ(Hint::i->get_y(), ey) << x << ", " << y;
        EXPECT_TRUE(Hint::i->visible);
    }
    Hint::hide();
    EXPECT_FALSE(Hint::i->visible);
}

// Only ASCII letters are upper-cased: the bytes of the accented letter pass through unchanged.
TEST_F(TextWidgetsTest, CaptionUpperCasesOnlyAsciiLetters) {
    Hint::show("Map", 100, 20);
    EXPECT_EQ(Hint::i->txt->textRaw, "MAP");
    Hint::show("\xC3\xA9t\xC3\xA9", 100, 20);
    EXPECT_EQ(Hint::i->txt->textRaw, "\xC3\xA9T\xC3\xA9");
}

// With captions disabled, show leaves the entity out of any scene with empty text. hide still
// works on it.
TEST_F(TextWidgetsTest, DisabledCaptionsShowNothingAndHideIsHarmless) {
    Hint::hide();
    Hint::captionsEnabled = false;
    Hint::show("aa", 100, 20);
    ASSERT_NE(Hint::i, nullptr);
    EXPECT_EQ(Hint::i->get_scene(), nullptr);
    EXPECT_TRUE(Hint::i->txt->textRaw.empty());
    Hint::hide();
    EXPECT_FALSE(Hint::i->visible);
}

// The same caption entity is reused. Showing it while another scene is current takes it out of the
// old scene at once and into the new one when that scene next updates its lists.
TEST_F(TextWidgetsTest, CaptionMovesIntoTheCurrentScene) {
    auto first = std::make_shared<platform::engine::EngineScene>();
    auto second = std::make_shared<platform::engine::EngineScene>();
    engine_->set_scene(first);
    // This frame lets the engine make the set scene current before the caption is shown.
    engine_->frame(1.0 / 60);
    Hint::show("aa", 100, 20);
    first->updateLists();
    ASSERT_EQ(Hint::i->get_scene(), first.get());
    const auto entity = Hint::i;

    engine_->set_scene(second);
    engine_->frame(1.0 / 60);
    Hint::show("ab", 100, 20);
    EXPECT_EQ(Hint::i, entity) << "one caption entity for the whole program";
    EXPECT_EQ(Hint::i->get_scene(), nullptr) << "out of the old scene at once";
    second->updateLists();
    EXPECT_EQ(Hint::i->get_scene(), second.get());
}

// --- Text buttons -------------------------------------------------------------------------------

TEST_F(TextWidgetsTest, LabelCanvasIs17PixelsPerCodePointOfTheKeyAtMost256) {
    // The canvas is 17 pixels per code point of the key, not of its translation, capped at 256.
    // For example, "#MENU_BACK" has 10 code points, giving 170, 15 code points give 255, and 16
    // would give 272, which is capped.
    const std::vector<std::tuple<std::string, int>> cases = {
        {"#MENU_BACK", 170}, {"abcdefghijklmno", 255}, {"abcdefghijklmnop", 256}, {"abcdefghijklmnopqrs", 256}};
    for (const auto& [key, width] : cases) {
        TextButton b(key, 0, 0, nullptr);
        EXPECT_EQ(b.txt->canvasWidth, width) << key;
        EXPECT_EQ(b.txt->canvasHeight, 14) << "the rainbow sets one line's height";
    }
}

// Focus swaps both the background and the palette between the normal and popup sets. A popup
// button rests on the darker one and focuses on the plain one.
TEST_F(TextWidgetsTest, FocusSwapsBackgroundAndPalette) {
    constexpr std::int32_t dark = TextButton::BACKGROUND, darker = TextButton::BACKGROUND_POPUP;
    for (bool popup : {false, true}) {
        TextButton b("ab", 10, 20, nullptr, popup);
        const std::int32_t rest = popup ? darker : dark, focused = popup ? dark : darker;
        const std::int32_t restFirst = popup ? 0x06942B : 0x68A941, focusFirst = popup ? 0x68A941 : 0x06942B;
        EXPECT_EQ(b.txt->background, rest);
        EXPECT_EQ(tints(*b.txt).front(), restFirst);
        b.button->select();
        EXPECT_EQ(b.txt->background, focused);
        EXPECT_EQ(tints(*b.txt).front(), focusFirst);
        EXPECT_EQ(b.txt->textRaw, "ab");

        // A language change while focused repaints with the resting palette only.
        LocaleImpl::onLocaleChange.dispatch();
        EXPECT_EQ(tints(*b.txt).front(), restFirst);
        EXPECT_EQ(b.txt->background, focused);

        b.button->deselect();
        EXPECT_EQ(b.txt->background, rest);
        EXPECT_EQ(tints(*b.txt).front(), restFirst);
    }
}

// A press lowers the label one pixel and a release lifts it. A release away from the button lifts
// it too, but does not count as a click.
TEST_F(TextWidgetsTest, PressLowersTheLabelAndAnyEndOfThePressLiftsIt) {
    int clicks = 0;
    TextButton b("ab", 10, 20, [&] { ++clicks; });
    // The button is not in a scene, so it is activated by hand for the controller to deliver mouse
    // input to it.
    gui::GuiController::activate(b.button.get());
    mouseAt(12, 22);
    mouseDown();
    frame();
    EXPECT_EQ(b.txt->y, 1);
    mouseUp();
    frame();
    EXPECT_EQ(b.txt->y, 0);
    EXPECT_EQ(clicks, 1);

    mouseDown();
    frame();
    mouseAt(200, 100);
    frame();
    mouseUp();
    frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b.txt->y, 0) << "a release outside lifts the label as well";
}

// The button and its hit box share one rect, sized to the label. With followCamera set, adding it
// to the scene moves the rect by the camera's (5, 7) to (15, 27). remove unregisters it.
TEST_F(TextWidgetsTest, HitboxFollowsTheLabelAndTheScreenPosition) {
    auto scene = std::make_shared<platform::engine::EngineScene>();
    auto b = std::make_shared<TextButton>("abab", 10, 20, nullptr);
    EXPECT_EQ(b->rect, b->button->rect);
    EXPECT_EQ(*b->rect, (platform::display::Rect{10, 20, static_cast<double>(b->txt->width),
                                                 static_cast<double>(b->txt->height)}));
    EXPECT_GT(b->rect->width, 0);
    b->followCamera = true;
    platform::engine::EngineGlobals::camera() = {5, 7};
    scene->add(b);
    scene->updateLists();
    EXPECT_EQ(b->rect->x, 15);
    EXPECT_EQ(b->rect->y, 27);
    b->remove();
    EXPECT_FALSE(gui::GuiController::isActive(b->button.get()));
}

// The Escape hotkey is ignored while the controller's doUpdate is off. Once it is on, the hotkey
// clicks once with the click sound.
TEST_F(TextWidgetsTest, HotkeyClicksWithTheClickSoundWhileTheControllerRuns) {
    int clicks = 0;
    TextButton b("ab", 10, 20, [&] { ++clicks; });
    b.hotkey = "back";
    for (bool running : {false, true}) {
        controller->doUpdate = running;
        EngineInput::keyDown(KeyCodes::Escape);
        EngineInput::keyUp(KeyCodes::Escape);
        b.update();
        // Moves the input on a frame, so the second pass sees its own fresh press.
        EngineInput::advance();
    }
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(sounds, (std::vector<std::string>{"click"}));
}

// --- Back buttons -------------------------------------------------------------------------------

TEST_F(TextWidgetsTest, BackButtonIsCentredAndRecentredAfterALanguageChange) {
    // altBack uses the short back key and sits at y 143. It is placed one pixel left of centre and
    // centred exactly once a language change re-lays it out. It joins the given scene on its next
    // updateLists.
    auto scene = std::make_shared<platform::engine::EngineScene>();
    bool backed = false;
    auto back = utils::GuiUtil::altBack(scene.get(), [&] { backed = true; });
    EXPECT_EQ(back->text, "#MENU_BACK_SM");
    EXPECT_EQ(back->get_y(), 143);
    EXPECT_EQ(back->get_x(), (256 - back->width) * 0.5 - 1);
    LocaleImpl::onLocaleChange.dispatch();
    EXPECT_EQ(back->get_x(), (256 - back->width) * 0.5);
    scene->updateLists();
    EXPECT_EQ(back->get_scene(), scene.get());

    // The "back" hotkey clicks it.
    EngineInput::keyDown(KeyCodes::Escape);
    EngineInput::keyUp(KeyCodes::Escape);
    back->update();
    EXPECT_TRUE(backed);
    // backButton uses the long back key.
    EXPECT_EQ(utils::GuiUtil::backButton(nullptr)->text, "#MENU_BACK");
}

// After linking, moving down from the row does not land on the back button, but moving up from the
// back button reaches the row. The back button stays active.
TEST_F(TextWidgetsTest, NoKeyboardMoveLandsOnABackButtonButItHasNeighbours) {
    auto back = utils::GuiUtil::altBack(nullptr, nullptr);
    auto row = std::make_shared<gui::components::SimpleBox>(back->get_x(), 120, 20, 10);
    // begin and end bracket the buttons the linker connects to each other.
    gui::GuiLinker::begin();
    gui::GuiLinker::buttons->push_back(row);
    gui::GuiLinker::buttons->push_back(back->button);
    gui::GuiLinker::end();
    EXPECT_EQ(row->selectDown(), nullptr);
    EXPECT_EQ(back->button->selectUp().get(), row.get());
    EXPECT_TRUE(gui::GuiController::isActive(back->button.get()));
}

}  // namespace
}  // namespace guitest
