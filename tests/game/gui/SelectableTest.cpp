// The selectable core: a click of a disabled element, the box's focus and press flags, and the
// registration of every new component.
#include "GuiFixture.hpp"

namespace guitest {
namespace {

using gui::GuiController;
using gui::components::ButtonComponent;
using gui::components::SimpleBox;

// The base GUI fixture as it is, with no additions.
class SelectableTest : public GuiTest {};

// A fresh component is known to the controller from its creation on but is not yet active. It has
// an empty rect, no neighbours, and every link and enable flag set.
TEST_F(SelectableTest, NewComponentIsRegisteredWithEmptyLinksAndAllFlagsSet) {
    auto b = std::make_shared<ButtonComponent>();
    EXPECT_EQ(controller->rectOf(b.get()), b->rect) << "known to the controller from its creation on";
    EXPECT_FALSE(GuiController::isActive(b.get()));
    EXPECT_EQ(*b->rect, platform::display::Rect{});
    EXPECT_FALSE(b->selectLeft() || b->selectRight() || b->selectUp() || b->selectDown());
    EXPECT_TRUE(b->linkable && b->linkHorizontal && b->linkVertical && b->linkTo && b->linkFrom && b->enabled);
}

// A disabled element still runs its onRelease listeners, while onClick runs only when enabled.
// When both run, release comes first.
TEST_F(SelectableTest, DisabledElementHearsOnReleaseButNotOnClick) {
    for (bool enabled : {true, false}) {
        ButtonComponent b;
        std::vector<std::string> heard;
        b.onRelease.add([&] { heard.push_back("release"); });
        b.onClick.add([&] { heard.push_back("click"); });
        b.enabled = enabled;
        b.click();
        EXPECT_EQ(heard, enabled ? (std::vector<std::string>{"release", "click"}) : (std::vector<std::string>{"release"}));
    }
}

// Hover follows the pointer from A to B, but pressed stays on A, where the press began, until the
// release. Hiding the box deactivates it.
TEST_F(SelectableTest, SimpleBoxFlagsFollowFocusAndPress) {
    Probe a("A", 0, 0, 10, 10, log), b("B", 20, 0, 10, 10, log);
    a.box->show();
    b.box->show();
    EXPECT_TRUE(GuiController::isActive(a.sel()));
    mouseAt(5, 5);
    frame();
    EXPECT_TRUE(a.box->hover);
    EXPECT_FALSE(b.box->hover);
    mouseDown();
    frame();
    EXPECT_TRUE(a.box->pressed);
    mouseAt(25, 5);
    frame();
    EXPECT_FALSE(a.box->hover);
    EXPECT_TRUE(b.box->hover);
    EXPECT_TRUE(a.box->pressed) << "held until the release";
    mouseUp();
    frame();
    EXPECT_FALSE(a.box->pressed);
    a.box->hide();
    EXPECT_FALSE(GuiController::isActive(a.sel()));
}

}  // namespace
}  // namespace guitest
