#pragma once
// A one-line localised label button painted with the rainbow palette on a coloured background.
// The focus swaps background and palette, a press moves the label one pixel down. Every back
// button of the menu screens is one. It is reachable only when its owner activates it or hands
// it to the linker; `remove` takes it out of the focus order again without removing the entity.

#include <functional>
#include <memory>
#include <string>

#include "game/gui/components/ButtonComponent.hpp"
#include "game/render/BlitText.hpp"
#include "platform/engine/EngineEntity.hpp"

namespace gui::shared {

class TextButton : public platform::engine::EngineEntity {
    PM_CLASS(TextButton)
public:
    using Handler = std::function<void()>;

    static constexpr std::int32_t BACKGROUND = static_cast<std::int32_t>(0xFF1C374Eu);
    static constexpr std::int32_t BACKGROUND_POPUP = static_cast<std::int32_t>(0xFF002237u);

    /// `text` is the locale key of the label; `popup` picks the popup colours.
    TextButton(const std::string& text, int x, int y, Handler clickHandler, bool popup = false);
    ~TextButton() override;

    /// Takes the selectable out of the controller's current layer.
    void remove();
    /// Paints the label's localised text anew and fits the hitbox, now and next frame.
    void updateLocale();
    /// The hitbox and the entity's size follow the label at the screen position.
    void updateRect();

    void added() override;
    /// Clicks on the hotkey (with the click sound) while the controller runs; takes no press.
    void update() override;

    // Reactions to the selectable's events.
    void select();
    void deselect();
    void press();
    void release();
    void click();

    std::shared_ptr<components::ButtonComponent> button = std::make_shared<components::ButtonComponent>();
    bool isPopup = false;
    std::shared_ptr<render::BlitText> txt;
    Handler clickHandler;
    /// The name of the Controls hotkey that clicks the button; empty for none.
    std::string hotkey;
    /// The selectable's hitbox (the same object).
    const std::shared_ptr<platform::display::Rect> rect;
    std::string text;
    bool popup = false;

private:
    /// Lets callbacks queued for a later frame see that the button is gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace gui::shared
