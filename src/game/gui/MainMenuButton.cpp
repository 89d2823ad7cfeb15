/*
 * A title-menu entry as an engine entity whose single graphic list holds the arrow, the light
 * label and the dark label. The constructor subscribes its reactions to its ButtonComponent's
 * events, so focus and press change which of these pictures are visible and where they sit. The
 * locale listener is added when the entity enters a scene and removed when it leaves or is
 * destroyed. `update` drives the arrow's nudge from the frame time.
 */
#include "game/gui/MainMenuButton.hpp"

#include "game/LocaleImpl.hpp"
#include "game/gui/LocaleListeners.hpp"
#include "game/gui/shared/RainbowText.hpp"
#include "game/render/ExtGraphiclist.hpp"
#include "game/gui/PictureFallback.hpp"
#include "game/utils/ImageUtil.hpp"
#include "platform/core/Callback.hpp"
#include "platform/engine/EngineGlobals.hpp"

PM_REGISTER_CLASS(gui::MainMenuButton, "gui.MainMenuButton", platform::engine::EngineEntity) {
    using T = gui::MainMenuButton;
    c.readonlyField("button", &T::button);
    c.field("textId", &T::textId);
    c.readonlyField("arrow", &T::arrow);
    c.readonlyField("light", &T::light);
    c.readonlyField("dark", &T::dark);
    c.field("t", &T::t);
    c.method("updateText", &T::updateText);
}

namespace gui {

using shared::RainbowText;

MainMenuButton::MainMenuButton(const std::string& textId, const MainMenuButton* previous, Handler onClick)
    : EngineEntity(X, 0), textId(textId), onClick(std::move(onClick)) {
    // The first entry sits at FIRST_Y; each later one sits STEP below the entry passed in.
    set_y(previous ? previous->get_y() + STEP : FIRST_Y);
    t = 0;
    // The hitbox starts at x 0 and spans 256 pixels, independent of the entity's x of 210, at the
    // entity's y.
    button->setRect(0, get_y(), 256, 10);
    // Each event handler captures this entity, so the selectable's events change this entry's
    // pictures.
    button->onSelect.add([this] { onSelect(); });
    button->onDeselect.add([this] { onDeselect(); });
    button->onReleaseOutside.add([this] { onReleaseOutside(); });
    button->onPress.add([this] { onPress(); });
    button->onRelease.add([this] { onRelease(); });

    arrow = PictureFallback::stamp("assets/gui/mm/sel.png", 9, 0);
    light = std::make_shared<render::BlitText>("main", 128, 14);
    light->background = RainbowText::BACKGROUND_DARK;
    dark = std::make_shared<render::BlitText>("main", 128, 14);
    dark->background = RainbowText::BACKGROUND_ALT;
    dark->visible = false;
    arrow->visible = false;
    // The label is laid out before the graphic list is built. With the arrow hidden, the light
    // label ends at the entity's x.
    updateText();
    set_graphic(std::make_shared<render::ExtGraphiclist>(render::ExtGraphiclist::GraphicArray{arrow, light, dark}));
}

MainMenuButton::~MainMenuButton() {
    // Removing the listener here as well covers destruction without a prior `removed`;
    // LocaleListeners skips it once the locale event is gone.
    LocaleListeners::remove(platform::core::Callback<>::bind(this, &MainMenuButton::updateText));
}

void MainMenuButton::updateText() {
    const std::string text = LocaleImpl::get(textId);
    RainbowText::makeRainbow(text, *light);
    RainbowText::makeRainbow(text, *dark, true);
    // Keeps the light label's offset matching the focus state after a locale change. For a
    // 40-pixel label, the offset is -35 when focused and -40 otherwise.
    light->x = arrow->visible ? 5 - light->width : -light->width;
    // The dark label is only shown during a press, when the entry is focused, so it always takes
    // the focused offset.
    dark->x = 5 - dark->width;
}

void MainMenuButton::added() {
    EngineEntity::added();
    LocaleListeners::add(platform::core::Callback<>::bind(this, &MainMenuButton::updateText));
}

void MainMenuButton::removed() {
    EngineEntity::removed();
    LocaleListeners::remove(platform::core::Callback<>::bind(this, &MainMenuButton::updateText));
}

void MainMenuButton::update() {
    t += platform::engine::EngineGlobals::elapsed;
    // Subtracting BLINK keeps the overshoot: with 0.3-second frames, t reaches 0.6, the arrow
    // moves, and t keeps 0.1. The arrow toggles between x 9 and 8 even while it is hidden.
    if (t > BLINK) {
        t -= BLINK;
        arrow->x = arrow->x == 9 ? 8 : 9;
    }
    EngineEntity::update();
}

void MainMenuButton::onSelect() {
    arrow->visible = true;
    light->x = 5 - light->width;
}

void MainMenuButton::onDeselect() {
    arrow->visible = false;
    light->x = -light->width;
}

void MainMenuButton::onPress() {
    dark->visible = true;
    light->visible = false;
}

void MainMenuButton::onReleaseOutside() {
    // A press that leaves the entry also drops the focus look and brings back the light label.
    onDeselect();
    dark->visible = false;
    light->visible = true;
}

void MainMenuButton::onRelease() {
    dark->visible = false;
    light->visible = true;
    // The labels are restored before the handler runs, and an empty handler is skipped.
    if (onClick) onClick();
}

}  // namespace gui
