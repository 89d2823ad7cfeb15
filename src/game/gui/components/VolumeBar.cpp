/*
 * A press on the hitbox sets `pressed` and reads the pointer. `update` then reads it every frame
 * while held. Click and release outside take one last reading and clear the flag. Each reading
 * goes through `updateValue`, which redraws and reports changes, while `setValue` only redraws.
 */
#include "game/gui/components/VolumeBar.hpp"

#include <algorithm>
#include <cmath>

#include "game/render/ExtGraphiclist.hpp"
#include "game/utils/ImageUtil.hpp"
#include "platform/engine/EngineInput.hpp"

PM_REGISTER_CLASS(gui::components::VolumeBar, "gui.components.VolumeBar", platform::engine::EngineEntity) {
    using T = gui::components::VolumeBar;
    c.readonlyField("button", &T::button);
    c.field("value", &T::value);
    c.field("pressed", &T::pressed);
    c.method("setValue", &T::setValue);
    c.method("updateValue", &T::updateValue);
    c.method("updateVisual", &T::updateVisual);
}

namespace gui::components {

VolumeBar::VolumeBar(bool zoomLook, int x, int y, double value, std::function<void(double)> onChange)
    : EngineEntity(x, y), onChange(std::move(onChange)), value(value) {
    back = utils::ImageUtil::stamp("assets/gui/options/line.png");
    front = utils::ImageUtil::stamp(zoomLook ? "assets/gui/options/line_zoom.png" : "assets/gui/options/line2.png");
    set_graphic(std::make_shared<render::ExtGraphiclist>(render::ExtGraphiclist::GraphicArray{back, front}));
    // The hitbox covers the bar at the entity's position, 110 by 8 pixels.
    button->setRect(x, y, WIDTH, HEIGHT);
    button->onPress.add([this] { press(); });
    button->onRelease.add([this] { click(); });
    button->onReleaseOutside.add([this] { releaseOutside(); });
    button->linkTo = false;
    set_layer(2);
    updateVisual();
}

void VolumeBar::setValue(double v) {
    value = v;
    updateVisual();
}

void VolumeBar::updateValue() {
    const double offset = platform::engine::EngineInput::mouseX() - get_x();
    // Pointer 55 pixels right of the bar's left edge gives 0.5; left of the bar gives 0, beyond
    // its end 1.
    const double v = std::clamp(offset, 0.0, static_cast<double>(WIDTH)) / WIDTH;
    // A still pointer on a held bar gives the same value each frame and reports nothing.
    if (v == value) return;
    value = v;
    updateVisual();
    if (onChange) onChange(value);
}

void VolumeBar::updateVisual() {
    // The filled picture is cut to the rounded filled width: 0.5 shows 55 pixels.
    front->setClip(0, 0, static_cast<int>(std::floor(value * WIDTH + 0.5)), -1);
}

void VolumeBar::update() {
    // Polled every frame, so the value follows the pointer even outside the hitbox.
    if (pressed) updateValue();
    EngineEntity::update();
}

void VolumeBar::press() {
    pressed = true;
    updateValue();
}

void VolumeBar::click() {
    // Read before clearing the hold, so the release position counts.
    updateValue();
    pressed = false;
}

void VolumeBar::releaseOutside() {
    updateValue();
    pressed = false;
}

}  // namespace gui::components
