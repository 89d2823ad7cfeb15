#pragma once
// An image button: an idle image and a hover image (the picture named with the suffix "_hover",
// or a second copy of the idle one), an optional caption shown under it while it has the focus,
// an optional hotkey, press and release hooks, and a switch that silences the controller's click
// sound. It joins the controller's reachable set when added to a scene while visible, leaves it
// when removed, and follows later visibility changes in its update.
//
// It clicks on the selectable's onRelease, so the selectable's enabled flag does not stop it.
// It draws with the camera scaled by `scrollY`: with 0 it stays put on the screen.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/gui/components/ButtonComponent.hpp"
#include "game/render/SizedGraphic.hpp"
#include "platform/engine/EngineEntity.hpp"

namespace gui::shared {

class Button : public platform::engine::EngineEntity {
    PM_CLASS(Button)
public:
    using Handler = std::function<void()>;

    /// A width or height of -1 takes the idle image's size.
    Button(const std::string& asset, double x, double y, Handler clickHandler, int width = 16, int height = 16);
    ~Button() override;

    /// Sets the caption's locale key; returns the button.
    std::shared_ptr<Button> setHint(const std::string& key);
    /// Replaces both images (core::Error when the picture does not exist).
    void updateAsset(const std::string& asset);
    /// The hitbox becomes the screen position and the size.
    void updateHitbox();
    /// Re-reads the caption text.
    void updateHint();

    void added() override;
    void removed() override;
    void update() override;
    void render() override;

    // Reactions to the selectable's events.
    void select();
    void deselect();
    void press();
    void releaseOutside();
    void click();

    std::shared_ptr<components::ButtonComponent> button = std::make_shared<components::ButtonComponent>();
    std::shared_ptr<render::SizedGraphic> idle;
    std::shared_ptr<render::SizedGraphic> hover;
    Handler clickHandler;
    Handler downHandler;
    Handler upHandler;
    /// The name of the Controls hotkey that clicks the button; empty for none.
    std::string hotkey;
    /// The entity's visibility at the last update.
    bool _visible = true;
    std::string hintKey;
    /// The localised caption; none while no caption is set.
    std::optional<std::string> hint;
    /// Factor of the camera offset when drawing.
    double scrollY = 0;
    /// False silences the controller's click sound for this button's clicks.
    bool hasClicksound = true;
};

}  // namespace gui::shared
