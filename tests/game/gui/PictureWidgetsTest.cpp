// Image buttons, the volume bar and the icon carousel over a small atlas.
#include <cmath>
#include <tuple>

#include "GuiPictureFixture.hpp"
#include "game/gui/components/ScrollList.hpp"
#include "game/gui/components/VolumeBar.hpp"
#include "game/gui/shared/Button.hpp"
#include "game/utils/ImageUtil.hpp"
#include "platform/engine/EngineScene.hpp"

namespace guitest {
namespace {

using gui::GuiController;
using gui::components::ScrollList;
using gui::components::VolumeBar;
using gui::shared::Button;
using gui::shared::Hint;

// Adds a scene to the picture fixture, so that buttons can be added to it and registered with the
// GUI controller the way a running game does it.
class PictureWidgetsTest : public GuiPictureTest {
protected:
    std::shared_ptr<platform::engine::EngineScene> scene = std::make_shared<platform::engine::EngineScene>();

    // The add is applied by updateLists before the button is handed back, so a test sees it in the
    // scene as soon as the call returns. The button is returned so that a test can create and add
    // it in one expression.
    std::shared_ptr<Button> added(std::shared_ptr<Button> b) {
        scene->add(b);
        scene->updateLists();
        return b;
    }
    /// A click with the mouse at (x, y): press in one frame, release in the next.
    void clickAt(double x, double y) {
        // The press and the release are split over two frames, so the controller sees a down in
        // one update and an up in the next, as it would from a real mouse.
        mouseAt(x, y);
        mouseDown();
        frame();
        mouseUp();
        frame();
    }
};

// --- Image buttons -------------------------------------------------------------------------------

TEST_F(PictureWidgetsTest, HoverImageIsTheCompanionOrACopyAndBothAreCentred) {
    // The btn picture is 12x10 and has a 14-wide "_hover" companion. The default box is 16x16, so
    // idle is centred at x (16-12)/2 = 2 and y (16-10)/2 = 3, and hover at x (16-14)/2 = 1. Hover
    // starts hidden, and the button sits on layer 2.
    auto withCompanion = std::make_shared<Button>("assets/gui/btn", 0, 0, nullptr);
    EXPECT_EQ(withCompanion->idle->width, 12);
    EXPECT_EQ(withCompanion->hover->width, 14) << "the \"_hover\" picture";
    EXPECT_EQ(withCompanion->idle->x, 2);   // (16 - 12) / 2
    EXPECT_EQ(withCompanion->idle->y, 3);   // (16 - 10) / 2
    EXPECT_EQ(withCompanion->hover->x, 1);
    EXPECT_EQ(withCompanion->hover->y, 2);
    EXPECT_FALSE(withCompanion->hover->visible);
    EXPECT_EQ(withCompanion->get_layer(), 2);

    // Without a companion picture the hover image is a separate object with the same width as
    // idle.
    auto plain = std::make_shared<Button>("assets/gui/plain", 0, 0, nullptr);
    EXPECT_NE(plain->hover, plain->idle);
    EXPECT_EQ(plain->hover->width, plain->idle->width);

    // A size of -1, -1 makes the hit rect take the picture's own 12x10 at (30, 40), instead of the
    // 16x16 box.
    auto sized = std::make_shared<Button>("assets/gui/btn", 30, 40, nullptr, -1, -1);
    EXPECT_EQ(*sized->button->rect, (platform::display::Rect{30, 40, 12, 10}));

    EXPECT_THROW(Button("assets/gui/missing", 0, 0, nullptr), platform::core::Error);
}

// Keyboard focus swaps idle for hover and shows the hint caption in capitals. Clearing the
// selection undoes both.
TEST_F(PictureWidgetsTest, FocusShowsTheHoverImageAndTheCaption) {
    auto b = added(std::make_shared<Button>("assets/gui/btn", 40, 135, nullptr));
    b->setHint("Map");
    // This focuses the button as keyboard navigation would, without any mouse position.
    controller->activateKeyboardMode(b->button.get());
    EXPECT_FALSE(b->idle->visible);
    EXPECT_TRUE(b->hover->visible);
    ASSERT_NE(Hint::i, nullptr);
    EXPECT_TRUE(Hint::i->visible);
    EXPECT_EQ(Hint::i->txt->textRaw, "MAP");
    // Centred at x 48, top at 151; moved up when it would run off the bottom.
    const int h = Hint::i->txt->height;
    // The button at (40, 135) with a 16x16 box gives a centre x of 48 and a top of 135 + 16 = 151.
    // If 151 + h passes 160, the caption is lifted to 160 - h + 1. With h = 12, for example, 163 >
    // 160 gives y = 149.
    EXPECT_EQ(Hint::i->get_y(), 151 + h > 160 ? 160 - h + 1 : 151);
    // The x is rounded half up: a width of 11 gives floor(48 - 5.5 + 0.5) = 43.
    EXPECT_EQ(Hint::i->get_x(), std::floor(48 - Hint::i->txt->width * 0.5 + 0.5));
    controller->select(nullptr);
    EXPECT_TRUE(b->idle->visible);
    EXPECT_FALSE(Hint::i->visible);
}

// hasClicksound only silences clicks that come through the controller. The hotkey path still plays
// "click", skips upHandler and moves the controller's hover onto the button.
TEST_F(PictureWidgetsTest, ClickSoundSwitchAffectsControllerClicksButNotTheHotkey) {
    int clicks = 0, ups = 0;
    auto b = added(std::make_shared<Button>("assets/gui/btn", 0, 0, [&] { ++clicks; }));
    b->upHandler = [&] { ++ups; };
    b->hasClicksound = false;
    // A mouse click on an image button still runs here with enabled false.
    b->button->enabled = false;   // does not stop an image button
    clickAt(5, 5);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ups, 1);
    EXPECT_TRUE(sounds.empty());
    // A silenced click leaves noSoundOnce unset, so it does not swallow the sound of a later
    // click.
    EXPECT_FALSE(GuiController::noSoundOnce);

    // Pressing and releasing C is expected to fire the "back" hotkey when update next polls it.
    b->hotkey = "back";
    EngineInput::keyDown(KeyCodes::C);
    EngineInput::keyUp(KeyCodes::C);
    b->update();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(ups, 1) << "the hotkey path runs only the click handler";
    EXPECT_EQ(sounds, (std::vector<std::string>{"click"}));
    EXPECT_EQ(controller->hover, b->button.get());
}

// While it is held, the hover image drops one pixel from its resting y of 2 and comes back on
// release. A press dragged off the button still runs down and up but not click.
TEST_F(PictureWidgetsTest, PressMovesTheHoverImageAndRunsTheHooks) {
    std::vector<std::string> hooks;
    auto b = added(std::make_shared<Button>("assets/gui/btn", 0, 0, [&] { hooks.push_back("click"); }));
    b->downHandler = [&] { hooks.push_back("down"); };
    b->upHandler = [&] { hooks.push_back("up"); };
    mouseAt(5, 5);
    mouseDown();
    frame();
    EXPECT_EQ(b->hover->y, 3);
    mouseUp();
    frame();
    EXPECT_EQ(b->hover->y, 2);
    // The second press is released at (100, 100), outside the button, so only the down and up
    // hooks run.
    mouseDown();
    frame();
    mouseAt(100, 100);
    frame();
    mouseUp();
    frame();
    EXPECT_EQ(hooks, (std::vector<std::string>{"down", "up", "click", "down", "up"}));
}

// The visible flag only changes registration when update runs. A button shown again is registered
// anew at the end of the focus order.
TEST_F(PictureWidgetsTest, VisibilityTakesTheButtonInAndOutOfTheFocusOrder) {
    auto a = added(std::make_shared<Button>("assets/gui/btn", 0, 0, nullptr));
    auto b = added(std::make_shared<Button>("assets/gui/btn", 20, 0, nullptr));
    EXPECT_TRUE(GuiController::isActive(a->button.get()));
    // The change is not applied yet: the controller still lists the button until update.
    a->visible = false;
    EXPECT_TRUE(GuiController::isActive(a->button.get())) << "until its next update";
    a->update();
    EXPECT_FALSE(GuiController::isActive(a->button.get()));
    a->visible = true;
    a->update();
    ASSERT_EQ(controller->activeOrdered().size(), 2u);
    EXPECT_EQ(controller->activeOrdered().back().element, a->button.get()) << "back at the end of the order";
    // A removal, like an add, is applied by updateLists, and it unregisters the button.
    scene->remove(b);
    scene->updateLists();
    EXPECT_FALSE(GuiController::isActive(b->button.get()));

    // A button hidden before it is added is never registered at all.
    auto hidden = std::make_shared<Button>("assets/gui/btn", 40, 0, nullptr);
    hidden->visible = false;
    added(hidden);
    EXPECT_FALSE(GuiController::isActive(hidden->button.get()));
}

TEST_F(PictureWidgetsTest, ScrollFactorZeroKeepsTheButtonInPlaceOnScreen) {
    auto b = added(std::make_shared<Button>("assets/gui/btn", 30, 40, nullptr));
    // Renders with the camera at the given x and returns the first quad's x, or -1e9 when nothing
    // was drawn.
    const auto drawnX = [&](double cameraX) {
        scene->camera = {cameraX, 0};
        b->render();
        const auto quads = takeQuads();
        return quads.empty() ? -1e9 : quads.front().tx;
    };
    const double still = drawnX(0);
    // With the default scroll factors the drawn x does not change when the camera moves 50 pixels.
    EXPECT_EQ(drawnX(50), still);
    b->scrollY = 1;
    EXPECT_NE(drawnX(50), still);
}

// --- Volume bar ------------------------------------------------------------------------------------

TEST_F(PictureWidgetsTest, VolumeBarPressSetsTheValueFromThePointer) {
    // Bar at x 50: (pointer x, value, filled pixels)
    const std::vector<std::tuple<double, double, int>> cases = {
        {40, 0, 0}, {50, 0, 0}, {105, 0.5, 55}, {160, 1, 110}, {230, 1, 110}, {51, 1.0 / 110, 1}};
    // The bar starts at x 50 and is 110 pixels wide. The value is (x - 50) / 110, clamped to [0,
    // 1], and the fill is the value times 110. For example, 105 gives 55/110 = 0.5 and 55 pixels,
    // 51 gives 1/110 and 1 pixel, and 40 and 230 clamp to 0 and 1.
    for (const auto& [x, value, filled] : cases) {
        std::vector<double> reported;
        // A new bar for each case, starting at 0.3, keeps each case's reports separate.
        VolumeBar bar(false, 50, 30, 0.3, [&](double v) { reported.push_back(v); });
        mouseAt(x, 34);
        // press reads the pointer position itself, so the test can call it without a click.
        bar.press();   // as the controller's press does
        EXPECT_DOUBLE_EQ(bar.value, value) << x;
        EXPECT_EQ(bar.front->width, filled) << x;
        // A press reports a value even when it is the one the bar already had.
        ASSERT_FALSE(reported.empty()) << x;
        EXPECT_DOUBLE_EQ(reported.back(), value);
    }
}

// setValue redraws the fill without calling the callback. A full bar fills all 110 pixels, and
// 0.25 gives 27.5, which rounds up to 28.
TEST_F(PictureWidgetsTest, VolumeBarSetValueShowsWithoutReporting) {
    int reports = 0;
    VolumeBar bar(true, 50, 30, 1, [&](double) { ++reports; });
    EXPECT_EQ(bar.front->width, 110);
    bar.setValue(0.25);
    EXPECT_EQ(bar.front->width, 28) << "27.5 rounds up";
    EXPECT_EQ(reports, 0);
    // The bar's button cannot be linked to, and its hit rect is the 110x8 strip at (50, 30).
    EXPECT_FALSE(bar.button->linkTo);
    EXPECT_EQ(*bar.button->rect, (platform::display::Rect{50, 30, 110, 8}));
}

TEST_F(PictureWidgetsTest, VolumeBarDragFollowsThePointerToTheEndsAndReportsOnlyChanges) {
    int reports = 0;
    double last = -1;
    auto bar = std::make_shared<VolumeBar>(false, 50, 30, 0.5, [&](double v) {
        ++reports;
        last = v;
    });
    // The bar is never added to a scene, so its button is activated by hand for the controller to
    // deliver presses to it.
    GuiController::activate(bar->button.get());

    // Press and release in place on the current value: nothing to report.
    clickAt(105, 34);
    EXPECT_EQ(reports, 0);
    EXPECT_FALSE(bar->pressed);

    // Each pass presses at x 80 and drags far past one end. The value clamps to that end, and y
    // 100 lies outside the bar.
    for (const auto& [farX, end] : std::vector<std::pair<double, double>>{{300, 1}, {-40, 0}}) {
        mouseAt(80, 34);
        mouseDown();
        frame();
        EXPECT_TRUE(bar->pressed);
        mouseAt(farX, 100);
        frame();
        // The bar is not in a scene, so its update, which follows the drag, is called by hand.
        bar->update();
        EXPECT_DOUBLE_EQ(bar->value, end);
        mouseUp();
        frame();
        EXPECT_FALSE(bar->pressed);
        EXPECT_DOUBLE_EQ(bar->value, end);
        // The release keeps the dragged value, and the last report matches it.
        EXPECT_DOUBLE_EQ(last, end);
    }
}

// --- Icon carousel ---------------------------------------------------------------------------------

class ScrollListTest : public PictureWidgetsTest {
protected:
    // The list has its arrows added to the test scene, and every index it reports through onSelect
    // is recorded.
    void SetUp() override {
        PictureWidgetsTest::SetUp();
        list = std::make_unique<ScrollList>(20, *scene);
        list->onSelect.add([this](int i) { selected.push_back(i); });
    }
    // Builds count icons from the same picture and hands them to setList.
    void fill(int count, const std::string& picture = "icon16.png") {
        render::ExtGraphiclist::GraphicArray icons;
        for (int i = 0; i < count; ++i) icons.push_back(utils::ImageUtil::stamp(picture));
        list->setList(icons);
    }
    // The list is released before the base fixture's teardown runs.
    void TearDown() override {
        list.reset();
        PictureWidgetsTest::TearDown();
    }
    std::unique_ptr<ScrollList> list;
    std::vector<int> selected;
};

// With 3 entries, going back from 0 wraps to 2, and two steps forward go 2 → 0 → 1. Each move is
// reported.
TEST_F(ScrollListTest, ArrowsWrapAroundAndReport) {
    fill(3);
    EXPECT_TRUE(selected.empty()) << "setList reports nothing";
    list->prevEntry();
    EXPECT_EQ(list->caret, 2);
    list->nextEntry();
    list->nextEntry();
    EXPECT_EQ(list->caret, 1);
    EXPECT_EQ(selected, (std::vector<int>{2, 0, 1}));
}

// Two steps make a slide of 2 cells of 36, an offset of 72. At 180 px/s with 0.1 s per update,
// each update removes 18: 72, 54, 36, 18, 0, after which it stays at 0 and move clears.
TEST_F(ScrollListTest, SlideRunsAt180PixelsPerSecondAndStopsAtZero) {
    fill(4);
    list->nextEntry();
    list->nextEntry();
    EXPECT_EQ(list->offset, 72);
    EXPECT_EQ(list->move, 2);
    platform::engine::EngineGlobals::elapsed = 0.1;
    const std::vector<double> offsets = {54, 36, 18, 0, 0};
    for (double expected : offsets) {
        list->update();
        EXPECT_NEAR(list->offset, expected, 1e-9);
    }
    EXPECT_EQ(list->move, 0);
    EXPECT_EQ(list->list[2]->x, 0) << "the selected icon ends in the centre cell";

    // A step forward and a step back cancel each other: there is no slide left.
    list->nextEntry();
    list->prevEntry();
    EXPECT_EQ(list->offset, 0);
    EXPECT_EQ(list->move, 0);

    // A single step back slides in from -36 and reaches 0 after two updates.
    list->prevEntry();
    EXPECT_EQ(list->offset, -36);
    for (double expected : {-18.0, 0.0, 0.0}) {
        list->update();
        EXPECT_NEAR(list->offset, expected, 1e-9);
    }
    EXPECT_EQ(list->move, 0);
}

// switchTo places the icons without a slide. Cells are 36 apart, and with 5 entries entry 4 wraps
// to -36. Entry 3 at 108 is still visible but fully faded and not clickable.
TEST_F(ScrollListTest, LayoutWrapsFadesAndLimitsClicks) {
    fill(5);
    list->switchTo(0);
    // (entry, x, alpha, visible, clickable)
    const std::vector<std::tuple<int, double, double, bool, bool>> cases = {
        {0, 0, 1, true, true}, {1, 36, 1, true, true}, {2, 72, 1, true, true},
        {3, 108, 0, true, false}, {4, -36, 1, true, true}};
    for (const auto& [i, x, alpha, visible, clickable] : cases) {
        const auto& icon = *list->list[static_cast<std::size_t>(i)];
        EXPECT_EQ(icon.x, x) << i;
        EXPECT_NEAR(icon.alpha, alpha, 1e-9) << i;
        EXPECT_EQ(icon.visible, visible) << i;
        EXPECT_EQ(GuiController::isActive(list->hitboxList[static_cast<std::size_t>(i)].get()), clickable) << i;
    }
    // Entry 2's hit box is 20x20 at x 72 + 120 - 2 = 190, y 20 - 2 = 18: 2 pixels left of and
    // above its icon on screen.
    const auto& box = *list->hitboxList[2]->rect;
    EXPECT_EQ(box, (platform::display::Rect{72 + 120 - 2, 20 - 2, 20, 20}));

    // Partly faded: x 92 is drawn at alpha 0.52 but cannot be clicked.
    list->offset = 20;
    list->move = 1;
    platform::engine::EngineGlobals::elapsed = 0;
    list->updateIconPos();
    EXPECT_EQ(list->list[2]->x, 92);
    EXPECT_NEAR(list->list[2]->alpha, 1 - 12.0 / 25, 1e-9);
    EXPECT_FALSE(GuiController::isActive(list->hitboxList[2].get()));
}

// 8-pixel icons are centred in their cell by 4 pixels: entry 1 sits at 36 + 4 = 40, y 4, and entry
// 8 wraps to -36 + 4 = -32. Entry 4 wraps far outside, so it is hidden and not clickable.
TEST_F(ScrollListTest, FarIconsAreHiddenAndSmallIconsCentredInTheirCell) {
    fill(9, "icon8.png");
    list->switchTo(0);
    // Entry 4 at 148 wraps to -176 and stays outside; entry 3 at 112 (4 + 108) wraps to -212.
    EXPECT_EQ(list->list[1]->x, 40);
    EXPECT_EQ(list->list[1]->y, 4);
    EXPECT_FALSE(list->list[4]->visible);
    EXPECT_FALSE(GuiController::isActive(list->hitboxList[4].get()));
    EXPECT_EQ(list->list[8]->x, -32);
}

TEST_F(ScrollListTest, ClickingAnIconSelectsItAtOnce) {
    fill(3);
    list->switchTo(0);
    selected.clear();
    // x 161 falls in entry 1's hit box, which starts at 120 + 36 - 2 = 154.
    clickAt(120 + 36 + 5, 25);   // entry 1, right of the centre
    // A click selects at once: caret 1, icon already in the centre cell and no slide pending.
    EXPECT_EQ(selected, (std::vector<int>{1}));
    EXPECT_EQ(list->caret, 1);
    EXPECT_EQ(list->list[1]->x, 0);
    EXPECT_EQ(list->move, 0);
}

TEST_F(ScrollListTest, ArrowsAreImageButtonsWithHotkeys) {
    fill(3);
    // Registers the arrow buttons the list added to the scene, so clicks can reach them.
    scene->updateLists();
    EXPECT_EQ(list->left->hotkey, "left");
    EXPECT_EQ(list->right->hotkey, "right");
    // Clicking the right arrow at (230, 26) steps the caret to 1 and starts a one-cell slide. The
    // icon strip draws on layer 2.
    EXPECT_EQ(*list->right->button->rect, (platform::display::Rect{228, 24, 8, 9}));
    clickAt(230, 26);
    EXPECT_EQ(list->caret, 1);
    EXPECT_EQ(list->move, 1);
    EXPECT_EQ(list->iconList->get_layer(), 2);
}

// With no entries, the arrows neither move the caret nor report anything.
TEST_F(ScrollListTest, EmptyListIgnoresTheArrows) {
    fill(0);
    list->nextEntry();
    list->prevEntry();
    EXPECT_TRUE(selected.empty());
    EXPECT_EQ(list->caret, 0);
    EXPECT_EQ(list->move, 0);
}

}  // namespace
}  // namespace guitest
