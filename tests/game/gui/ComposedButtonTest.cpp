// Composed buttons and toggles: the set shown per state, disabling, the hotkey click, the
// toggled family and the pressed offset.
#include "GuiFixture.hpp"
#include "game/gui/components/ComposedToggleButton.hpp"
#include "game/render/SizedGraphic.hpp"

namespace guitest {
namespace {

using gui::components::ComposedButton;
using gui::components::ComposedToggleButton;
using Set = ComposedButton::Set;

/// Records the vertical drawing position it is given.
class RecordingGraphic : public render::SizedGraphic {
public:
    // Adds this graphic's own y to the point it is handed, so a shift applied through either one
    // shows up in drawnY.
    void renderAtlas(int, const platform::display::Point2D& point, const platform::display::Point2D&) override {
        drawnY = point.y + y;
    }
    // Starts at -1 so that a graphic that was never drawn cannot pass for one drawn at row 0.
    double drawnY = -1;
};

class ComposedButtonTest : public GuiTest {
protected:
    // Each call wraps a new SizedGraphic, so every fixture set is a distinct pointer and equality
    // checks on _graphics can tell the sets apart.
    Set set() { return Set{std::make_shared<render::SizedGraphic>()}; }
    /// The name of the state set the button shows.
    static std::string shown(const ComposedButton& b) {
        // Returns the first name, in the map's iteration order, whose set equals the one currently
        // shown. It returns "?" when nothing matches. Sets that were defaulted to another state's
        // set compare equal to it.
        for (const auto& [name, s] : b.states)
            if (s == b._graphics) return name;
        return "?";
    }
    // The eight sets are all different, so every expectation names exactly one state; the
    // T-suffixed family is only passed to ComposedToggleButton.
    Set idle = set(), hover = set(), press = set(), disabled = set();
    Set idleT = set(), hoverT = set(), pressT = set(), disabledT = set();
};

TEST_F(ComposedButtonTest, StateSetFollowsFocusPressAndClickWithCallbacks) {
    // The fourth argument becomes the selectable's rect, which the next expectation reads back.
    ComposedButton b(idle, hover, press, {0, 0, 10, 10}, disabled);
    std::vector<std::string> calls;
    b.onHover = [&] { calls.push_back("hover"); };
    b.onOut = [&] { calls.push_back("out"); };
    b.onPress = [&] { calls.push_back("press"); };
    b.onRelease = [&] { calls.push_back("release"); };
    b.onClick = [&] { calls.push_back("click"); };
    EXPECT_EQ(*b.button->rect, (platform::display::Rect{0, 0, 10, 10}));
    EXPECT_EQ(shown(b), "idle");

    // Activating the button and then putting the controller in keyboard mode on it gives it focus,
    // which shows the hover set before any key is touched.
    gui::GuiController::activate(b.button.get());
    controller->activateKeyboardMode(b.button.get());
    EXPECT_EQ(b._graphics, hover);
    // X held over one frame presses the button; releasing it on the next frame releases it and
    // clicks, so the callbacks arrive as hover, press, release, click.
    EngineInput::keyDown(KeyCodes::X);
    frame();
    EXPECT_EQ(b._graphics, press);
    EngineInput::keyUp(KeyCodes::X);
    frame();
    EXPECT_EQ(b._graphics, hover);
    EXPECT_EQ(calls, (std::vector<std::string>{"hover", "press", "release", "click"}));
    // The whole sequence produces exactly one sound.
    EXPECT_EQ(sounds.size(), 1u);
}

TEST_F(ComposedButtonTest, OnlyAnIdleSetShowsItInEveryState) {
    // When only the idle set is given, the other states fall back to it, so selecting, pressing
    // and disabling all leave idle on screen.
    ComposedButton b(idle);
    for (const auto& step : std::vector<std::function<void()>>{
             [&] { b.button->select(); }, [&] { b.button->press(); }, [&] { b.set_isDisabled(true); }})
    {
        step();
        EXPECT_EQ(b._graphics, idle);
    }
}

TEST_F(ComposedButtonTest, DragAwayWhileHeldShowsHoverUntilThePressEnds) {
    ComposedButton b(idle, hover, press);
    b.select();
    b.press();
    // Losing focus while the press is held keeps the hover set. Only the press ending outside the
    // button returns it to idle.
    b.deselect();
    EXPECT_EQ(b._graphics, hover);
    b.releaseOutside();
    EXPECT_EQ(b._graphics, idle);
}

TEST_F(ComposedButtonTest, DisabledKeepsItsSetAndCallsNothing) {
    ComposedButton b(idle, hover, press, {}, disabled);
    int calls = 0;
    bool clicked = false;
    b.onHover = b.onOut = b.onPress = b.onRelease = b.onClick = [&] { ++calls; };
    b.button->onClick.add([&] { clicked = true; });
    // Disabling clears the selectable's enabled flag, so the later select, press and click still
    // update the flags but change neither the set nor call anything.
    b.set_isDisabled(true);
    EXPECT_FALSE(b.button->enabled);
    b.button->select();
    b.button->press();
    EXPECT_TRUE(b._isHovered && b._isPressed) << "the flags still change";
    b.button->click();
    EXPECT_EQ(b._graphics, disabled);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(clicked) << "the selectable's onClick is not dispatched either";

    // This press lands while disabled. Re-enabling then shows the set that matches the current
    // flags, pressed here, not idle.
    b.button->press();
    b.set_isDisabled(false);
    EXPECT_TRUE(b.button->enabled);
    EXPECT_EQ(b._graphics, press) << "the set of the current flags";
    // Re-enabling an enabled button again leaves the shown set as it is.
    b.set_isDisabled(false);
    EXPECT_EQ(b._graphics, press);
}

TEST_F(ComposedButtonTest, HotkeyClicksWithoutTheControllerOnlyWhileItRuns) {
    ComposedButton b(idle);
    b.hotkey = "back";
    int clicks = 0;
    bool heardRelease = false;
    b.onClick = [&] { ++clicks; };
    b.button->onRelease.add([&] { heardRelease = true; });
    // With the controller's update turned off, the hotkey does nothing even though C went down and
    // up.
    controller->doUpdate = false;
    EngineInput::keyDown(KeyCodes::C);
    EngineInput::keyUp(KeyCodes::C);
    b.update();
    EXPECT_EQ(clicks, 0);
    // Advances the input state before the second round of key events.
    EngineInput::advance();
    controller->doUpdate = true;
    EngineInput::keyDown(KeyCodes::C);
    EngineInput::keyUp(KeyCodes::C);
    b.update();
    EXPECT_EQ(clicks, 1);
    // The hotkey click reaches onClick directly: the selectable's onRelease is never dispatched
    // and no sound plays.
    EXPECT_FALSE(heardRelease);
    EXPECT_TRUE(sounds.empty());
}

TEST_F(ComposedButtonTest, ToggleFlipsOnClickAndShowsTheToggledFamily) {
    ComposedToggleButton t(idle, hover, press, idleT, hoverT, pressT, {}, disabled, disabledT);
    std::vector<bool> toggles;
    std::vector<bool> seenAtClick;
    t.onToggle.add([&](bool on) { toggles.push_back(on); });
    // Records _isToggled at click time, which shows whether onClick runs before or after the flip.
    t.onClick = [&] { seenAtClick.push_back(t._isToggled); };
    t.button->select();
    t.button->press();
    t.button->click();
    EXPECT_TRUE(t.get_toggled());
    // After the flip the button is still hovered, so the toggled family's hover set is shown.
    EXPECT_EQ(t._graphics, hoverT);
    EXPECT_EQ(toggles, (std::vector<bool>{true}));
    EXPECT_EQ(seenAtClick, (std::vector<bool>{false})) << "callbacks see the state before the flip";
    t.button->press();
    EXPECT_EQ(t._graphics, pressT);
    // Disabling a toggled button shows disabledT, and a click in that state leaves the toggle as
    // it is.
    t.set_isDisabled(true);
    EXPECT_EQ(t._graphics, disabledT);
    t.button->click();
    EXPECT_TRUE(t.get_toggled()) << "a disabled toggle does not flip";
    t.set_isDisabled(false);
    t.button->deselect();
    EXPECT_EQ(t._graphics, idleT);

    // set_toggled changes the state and the shown family but never fires onToggle. Its count stays
    // at the one entry from the click.
    t.set_toggled(true);
    EXPECT_EQ(toggles.size(), 1u);
    t.set_toggled(false);
    EXPECT_EQ(t._graphics, idle);
    EXPECT_EQ(toggles.size(), 1u) << "set_toggled never dispatches";
}

TEST_F(ComposedButtonTest, ToggledSetsDefaultLikeThePlainOnes) {
    // The toggled hover, press and disabled sets that are left out default to idleT, just as the
    // plain ones default to idle.
    ComposedToggleButton t(idle, hover, press, idleT);
    EXPECT_EQ(t.states.at("hover_t"), idleT);
    EXPECT_EQ(t.states.at("press_t"), idleT);
    EXPECT_EQ(t.states.at("disabled_t"), idleT);
    ComposedToggleButton plain(idle);
    // With only an idle set, even idle_t falls back to the plain idle set.
    EXPECT_EQ(plain.states.at("idle_t"), idle);
}

TEST_F(ComposedButtonTest, HotkeyClickOfAToggleFlipsItSilently) {
    ComposedToggleButton t(idle, hover, press, idleT);
    t.hotkey = "back";
    bool toggled = false;
    t.onToggle.add([&](bool on) { toggled = on; });
    EngineInput::keyDown(KeyCodes::C);
    EngineInput::keyUp(KeyCodes::C);
    // A hotkey click on a toggle flips it and fires onToggle, and still plays no sound.
    t.update();
    EXPECT_TRUE(toggled);
    EXPECT_TRUE(sounds.empty());
}

TEST_F(ComposedButtonTest, PressedOffsetLowersTheDrawingOnlyWhilePressedAndFocused) {
    auto g = std::make_shared<RecordingGraphic>();
    ComposedButton b(Set{g});
    // A pressedOffset of 1 with a point y of 10 should draw at 11 only while the button is both
    // pressed and focused.
    b.pressedOffset = 1;
    const auto drawnAt = [&] {
        b.renderAtlas(0, {0, 10}, {});
        return g->drawnY;
    };
    EXPECT_EQ(drawnAt(), 10);
    b.press();
    EXPECT_EQ(drawnAt(), 10) << "pressed but not focused";
    b.select();
    EXPECT_EQ(drawnAt(), 11);
    // The button's own y is back at 0 after drawing, so the offset does not pile up from frame to
    // frame.
    EXPECT_EQ(b.y, 0) << "the offset is taken off after drawing";
    // Once disabled, the offset is dropped even though the button is still pressed and focused.
    b.set_isDisabled(true);
    EXPECT_EQ(drawnAt(), 10);
}

}  // namespace
}  // namespace guitest
