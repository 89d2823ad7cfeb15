#include "game/gui/shared/TextButton.hpp"

#include <algorithm>

#include "game/Controls.hpp"
#include "game/LocaleImpl.hpp"
#include "game/Main.hpp"
#include "game/gui/GuiController.hpp"
#include "game/gui/shared/RainbowText.hpp"
#include "platform/core/Utf8Text.hpp"

PM_REGISTER_CLASS(gui::shared::TextButton, "gui.shared.TextButton", platform::engine::EngineEntity) {
    using T = gui::shared::TextButton;
    c.readonlyField("button", &T::button);
    c.readonlyField("txt", &T::txt);
    c.field("hotkey", &T::hotkey);
    c.field("text", &T::text);
    c.method("remove", &T::remove);
    c.method("updateLocale", &T::updateLocale);
    c.method("updateRect", &T::updateRect);
}

namespace gui::shared {

namespace {
/// Label canvas width: 17 pixels per code point of the locale key, at most the screen width.
int canvasWidthFor(const std::string& key) {
    const auto points = platform::core::Utf8Text::decodeLenient(key).size();
    return static_cast<int>(std::min<std::size_t>(17 * points, 256));
}
}  // namespace

TextButton::TextButton(const std::string& text, int x, int y, Handler clickHandler, bool popup)
    : EngineEntity(x, y),
      isPopup(popup),
      txt(std::make_shared<render::BlitText>("main", canvasWidthFor(text), 16)),
      clickHandler(std::move(clickHandler)),
      rect(button->rect),
      text(text),
      popup(popup) {
    txt->background = popup ? BACKGROUND_POPUP : BACKGROUND;
    LocaleImpl::onLocaleChange.add(platform::core::Callback<>::bind(this, &TextButton::updateLocale));
    set_graphic(txt);
    button->onSelect.add([this] { select(); });
    button->onDeselect.add([this] { deselect(); });
    button->onClick.add([this] { click(); });
    button->onRelease.add([this] { release(); });
    button->onPress.add([this] { press(); });
    // A press that ends outside lifts the label as well, so it never stays pressed down.
    button->onReleaseOutside.add([this] { release(); });
    button->setRect(x, y, txt->width, txt->height);
    width = txt->width;
    height = txt->height;
    updateLocale();
}

TextButton::~TextButton() {
    LocaleImpl::onLocaleChange.remove(platform::core::Callback<>::bind(this, &TextButton::updateLocale));
}

void TextButton::remove() { GuiController::deactivate(button.get()); }

void TextButton::updateLocale() {
    RainbowText::makeRainbow(LocaleImpl::get(text), *txt, popup);
    updateRect();
    std::weak_ptr<int> alive = alive_;
    Main::next([this, alive] {
        if (alive.lock()) updateRect();
    });
}

void TextButton::updateRect() {
    button->setRect(get_x(), get_y(), txt->width, txt->height);
    width = txt->width;
    height = txt->height;
}

void TextButton::added() {
    EngineEntity::added();
    rect->x = get_x();
    rect->y = get_y();
}

void TextButton::update() {
    EngineEntity::update();
    // The text buttons with a hotkey are the back buttons, which switch the screen: like the
    // menu hotkeys they leave the press to the other switches of the frame, the last one shown.
    if (!hotkey.empty() && GuiController::i && GuiController::i->doUpdate && Controls::hotkey(hotkey)) {
        if (GuiController::playSfx) GuiController::playSfx("click");
        click();
    }
}

void TextButton::select() {
    txt->background = isPopup ? BACKGROUND : BACKGROUND_POPUP;
    RainbowText::makeRainbow(txt->textRaw, *txt, !isPopup);
}

void TextButton::deselect() {
    txt->background = isPopup ? BACKGROUND_POPUP : BACKGROUND;
    RainbowText::makeRainbow(txt->textRaw, *txt, isPopup);
}

void TextButton::press() { txt->y = 1; }

void TextButton::release() { txt->y = 0; }

void TextButton::click() {
    if (clickHandler) clickHandler();
}

}  // namespace gui::shared
