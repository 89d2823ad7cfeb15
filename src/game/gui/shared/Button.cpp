/*
 * Wraps a selectable into an image entity. The selectable's events call `select`, `deselect`,
 * `press`, `releaseOutside` and `click`, which swap and nudge the two images, show the caption and
 * call the handlers. `update` also polls the hotkey and keeps the selectable's activation in step
 * with `visible`. `setHint` registers a locale listener that the destructor removes.
 */
#include "game/gui/shared/Button.hpp"

#include <cmath>

#include "game/Controls.hpp"
#include "game/LocaleImpl.hpp"
#include "game/gui/GuiController.hpp"
#include "game/gui/LocaleListeners.hpp"
#include "game/gui/shared/Hint.hpp"
#include "game/render/ExtGraphiclist.hpp"
#include "game/utils/ImageUtil.hpp"
#include "platform/core/Error.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineScene.hpp"

PM_REGISTER_CLASS(gui::shared::Button, "gui.shared.Button", platform::engine::EngineEntity) {
    using T = gui::shared::Button;
    c.readonlyField("button", &T::button);
    c.field("hotkey", &T::hotkey);
    c.field("scrollY", &T::scrollY);
    c.field("hasClicksound", &T::hasClicksound);
    c.method("updateAsset", &T::updateAsset);
    c.method("updateHitbox", &T::updateHitbox);
    c.method("updateHint", &T::updateHint);
    c.method("setHint", &T::setHint);
}

namespace gui::shared {

namespace {
// Rounded offset that centres a size in a box: box 16 and size 9 give floor(3.5 + 0.5) = 4.
int centred(int box, int size) { return static_cast<int>(std::floor((box - size) * 0.5 + 0.5)); }
// The destructor builds the same binding as setHint, to remove the listener setHint added.
platform::core::Callback<> hintListener(Button* button) {
    return platform::core::Callback<>::bind(button, &Button::updateHint);
}
}  // namespace

Button::Button(const std::string& asset, double x, double y, Handler clickHandler, int width, int height)
    : EngineEntity(x, y), clickHandler(std::move(clickHandler)) {
    button->onSelect.add([this] { select(); });
    button->onDeselect.add([this] { deselect(); });
    button->onRelease.add([this] { click(); });
    button->onReleaseOutside.add([this] { releaseOutside(); });
    button->onPress.add([this] { press(); });
    this->width = width;
    this->height = height;
    // Width and height are set first, because updateAsset resolves -1 from the idle image.
    updateAsset(asset);
    _visible = true;
    set_layer(2);
}

Button::~Button() { LocaleListeners::remove(hintListener(this)); }

std::shared_ptr<Button> Button::setHint(const std::string& key) {
    hintKey = key;
    hint = LocaleImpl::get(key);
    LocaleListeners::add(hintListener(this));
    // shared_from_this needs the button to be owned by a shared_ptr.
    return std::static_pointer_cast<Button>(shared_from_this());
}

void Button::updateHint() { hint = LocaleImpl::get(hintKey); }

void Button::updateAsset(const std::string& asset) {
    idle = utils::ImageUtil::autoSprite(asset);
    if (!idle) throw platform::core::Error("Button picture \"" + asset + "\" does not exist");
    hover = utils::ImageUtil::autoSprite(asset + "_hover");
    // Without a "_hover" picture the hover image is a second load of the idle one.
    if (!hover) hover = utils::ImageUtil::autoSprite(asset);
    if (width == -1) width = idle->width;
    if (height == -1) height = idle->height;
    // The hitbox takes the resolved size; both images are then centred inside it.
    updateHitbox();
    for (const auto& image : {idle, hover}) {
        image->x = centred(width, image->width);
        image->y = centred(height, image->height);
    }
    // Only the idle image shows until the button gets the focus.
    hover->visible = false;
    set_graphic(std::make_shared<render::ExtGraphiclist>(render::ExtGraphiclist::GraphicArray{idle, hover}));
}

void Button::updateHitbox() { button->setRect(get_x(), get_y(), width, height); }

void Button::added() {
    EngineEntity::added();
    // A hidden button stays out of reach; later visibility changes are handled in update.
    if (visible) GuiController::activate(button.get());
}

void Button::removed() {
    EngineEntity::removed();
    GuiController::deactivate(button.get());
}

void Button::update() {
    GuiController* controller = GuiController::i;
    // A hotkey click selects the selectable and plays "click" when a sound player is set. It calls
    // clickHandler directly, skipping the press and release hooks and the hasClicksound switch.
    if (!hotkey.empty() && visible && controller && controller->doUpdate && Controls::hotkey(hotkey)) {
        Controls::take(hotkey);
        controller->select(button.get());
        if (GuiController::playSfx) GuiController::playSfx("click");
        if (clickHandler) clickHandler();
    }
    // Activation follows visibility only on a change, compared with the value seen at the last
    // update.
    if (visible != _visible) {
        _visible = visible;
        if (visible) {
            GuiController::activate(button.get());
        } else {
            GuiController::deactivate(button.get());
        }
    }
    EngineEntity::update();
}

void Button::render() {
    const auto graphic = get_graphic();
    if (!graphic || !graphic->visible) return;
    const platform::display::Point2D point =
        graphic->relative ? platform::display::Point2D{get_x(), get_y()} : platform::display::Point2D{};
    const platform::display::Point2D& camera =
        get_scene() ? get_scene()->camera : platform::engine::EngineGlobals::camera();
    graphic->renderAtlas(get_layer(), point, {camera.x * scrollY, camera.y * scrollY});
}

void Button::select() {
    idle->visible = false;
    hover->visible = true;
    // Re-centred because a press followed by a release outside leaves the hover image one pixel
    // low.
    hover->y = centred(height, hover->height);
    // The caption is centred under the hitbox, touching its bottom edge.
    if (hint) Hint::show(*hint, get_x() + button->rect->width * 0.5, get_y() + button->rect->height);
}

void Button::deselect() {
    idle->visible = true;
    hover->visible = false;
    if (hint) Hint::hide();
}

void Button::press() {
    // The pressed look moves the hover image down one pixel; click moves it back.
    hover->y += 1;
    if (downHandler) downHandler();
}

void Button::releaseOutside() {
    if (upHandler) upHandler();
}

void Button::click() {
    hover->y -= 1;
    // Set before clickHandler runs, so the click that follows plays no sound.
    if (!hasClicksound) GuiController::noSoundOnce = true;
    if (upHandler) upHandler();
    if (clickHandler) clickHandler();
}

}  // namespace gui::shared
