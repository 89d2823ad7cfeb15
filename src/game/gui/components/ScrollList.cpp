/*
 * Keeps the selected index, a list of icons with one hit box each, and a slide offset. `setList`
 * and `switchTo` lay the icons out at once. `nextEntry` and `prevEntry` move the caret and start a
 * slide that `update` then advances each frame through `updateIconPos`. That method places every
 * icon relative to the caret, wraps icons across the ends, and shows, hides and fades icons and
 * boxes by their distance from the centre.
 */
#include "game/gui/components/ScrollList.hpp"

#include <algorithm>
#include <cmath>

#include "game/utils/ImageUtil.hpp"
#include "platform/engine/EngineGlobals.hpp"

PM_REGISTER_CLASS(gui::components::ScrollList, "gui.components.ScrollList", platform::core::Object) {
    using T = gui::components::ScrollList;
    c.field("offset", &T::offset);
    c.field("move", &T::move);
    c.field("caret", &T::caret);
    c.method("switchTo", &T::switchTo);
    c.method("nextEntry", &T::nextEntry);
    c.method("prevEntry", &T::prevEntry);
    c.method("update", &T::update);
    c.event("onSelect", &T::onSelect);
    c.readonlyList("hitboxList", &T::hitboxList);
}

namespace gui::components {

ScrollList::ScrollList(int y, platform::engine::EngineScene& scene) {
    icons = std::make_shared<render::ExtGraphiclist>();
    // Both arrow handlers capture this, which is why the destructor clears them.
    left = std::make_shared<shared::Button>("assets/gui/hints/left", 20, y + 4, [this] { prevEntry(); }, 8, 9);
    left->hotkey = "left";
    right = std::make_shared<shared::Button>("assets/gui/hints/right", 228, y + 4, [this] { nextEntry(); }, 8, 9);
    right->hotkey = "right";
    auto frame = utils::ImageUtil::sprite("assets/gui/hints/selection.gif", -5, -5);
    iconList = std::make_shared<platform::engine::EngineEntity>(
        STRIP_X, y, std::make_shared<render::ExtGraphiclist>(render::ExtGraphiclist::GraphicArray{icons, frame}));
    iconList->set_layer(2);
    caret = 0;
    scene.add(iconList);
    scene.add(left);
    scene.add(right);
}

ScrollList::~ScrollList() {
    // The arrows may outlive the list in their scene: they must not call back into it.
    left->clickHandler = nullptr;
    right->clickHandler = nullptr;
}

void ScrollList::setList(const render::ExtGraphiclist::GraphicArray& graphics) {
    list = graphics;
    hitboxList.clear();
    icons->removeAll();
    // The index is captured by value, so each box selects its own entry regardless of later
    // changes to the caret.
    for (std::size_t i = 0; i < list.size(); ++i) {
        icons->add(list[i]);
        auto box = std::make_shared<SimpleBox>(0, 0, HIT_SIZE, HIT_SIZE);
        const int index = static_cast<int>(i);
        box->onClick.add([this, index] { switchTo(index); });
        hitboxList.push_back(box);
    }
    // A new list ends any slide and is laid out around the kept caret at once.
    recomposeIcons();
}

void ScrollList::switchTo(int index) {
    showEntry(index);
    recomposeIcons();
}

void ScrollList::showEntry(int index) {
    caret = index;
    onSelect.dispatch(caret);
}

void ScrollList::nextEntry() {
    if (list.empty()) return;
    // Wraps at both ends: with 4 entries a caret of 3 becomes 0.
    showEntry(caret >= static_cast<int>(list.size()) - 1 ? 0 : caret + 1);
    // With the caret advanced and offset 36, every icon is drawn where it was before the step,
    // then slides left as the offset shrinks. Repeated presses add up, for example to offset 72
    // and move 2.
    offset += SLOT;
    move += 1;
}

void ScrollList::prevEntry() {
    if (list.empty()) return;
    showEntry(caret <= 0 ? static_cast<int>(list.size()) - 1 : caret - 1);
    offset -= SLOT;
    move -= 1;
}

void ScrollList::recomposeIcons() {
    offset = 0;
    move = 0;
    updateIconPos();
}

void ScrollList::update() {
    // Without a running slide the layout stays as the last recompose left it.
    if (move != 0) updateIconPos();
}

void ScrollList::place(render::SizedGraphic& icon, int cellLeft) { icon.centerRelatively(CELL, CELL, cellLeft, 0); }

void ScrollList::updateIconPos() {
    if (move != 0) {
        // SPEED is 180 pixels per second, so one 36-pixel slot takes 0.2 seconds.
        const double step = platform::engine::EngineGlobals::elapsed * SPEED;
        if (move > 0) {
            offset -= step;
            // Overshooting ends the whole slide at once, clearing every pending step.
            if (offset < 0) offset = move = 0;
        } else {
            offset += step;
            if (offset > 0) offset = move = 0;
        }
    }
    // The offset is rounded to whole pixels.
    const int base = static_cast<int>(std::floor(offset + 0.5));
    const int length = static_cast<int>(list.size());
    for (int i = 0; i < length; ++i) {
        render::SizedGraphic& icon = *list[static_cast<std::size_t>(i)];
        SimpleBox& box = *hitboxList[static_cast<std::size_t>(i)];
        place(icon, base + (i - caret) * SLOT);
        // With 5 entries and caret 0, entry 4 lands at 144, past 110, and is moved to -36, left of
        // the selection.
        if (icon.x > VISIBLE_RANGE) {
            place(icon, base + (i - length - caret) * SLOT);
        } else if (icon.x < -VISIBLE_RANGE) {
            place(icon, base + (length - caret + i) * SLOT);
        }
        // In long lists an icon can still be out of range after wrapping, so it and its box are
        // hidden.
        if (icon.x < -VISIBLE_RANGE || icon.x > VISIBLE_RANGE) {
            box.hide();
            icon.visible = false;
            continue;
        }
        // The 20-pixel box sits 2 pixels up and left of the icon, in screen coordinates via the
        // strip's position.
        box.rect->x = icon.x + iconList->get_x() - 2;
        box.rect->y = iconList->get_y() - 2;
        if (std::abs(icon.x) <= CLICKABLE_RANGE) {
            box.show();
        } else {
            box.hide();
        }
        // Fully opaque up to 80 pixels from the centre, half at 92.5, gone at 105.
        icon.alpha = std::clamp(1 - (std::abs(icon.x) - OPAQUE_RANGE) / FADE_RANGE, 0.0, 1.0);
        icon.visible = true;
    }
}

}  // namespace gui::components
