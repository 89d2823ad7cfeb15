#pragma once
// The caption: one small label that names the focused image button, in dark blue capitals on a
// yellow background just under the button. One entity serves the whole program, made on first
// use; it moves itself into whatever scene is current when shown. `captionsEnabled` switches
// captions off: nothing is shown then (a caption already on screen stays until the next hide).

#include <memory>
#include <string>

#include "game/render/BlitText.hpp"
#include "platform/engine/EngineEntity.hpp"

namespace gui::shared {

class Hint : public platform::engine::EngineEntity {
    PM_CLASS(Hint)
public:
    static constexpr std::int32_t TEXT_COLOR = 0x0D415F;
    static constexpr std::int32_t BACKGROUND = static_cast<std::int32_t>(0xFFF9C021u);

    /// Becomes `i`.
    Hint();

    /// Shows the text with its horizontal centre at x and its top at y (screen pixels), kept on
    /// the screen. Nothing while captions are disabled.
    static void show(const std::string& text, double x, double y);
    /// Hides the caption (whether captions are enabled or not).
    static void hide();
    /// The statics at their values at program start.
    static void boot();

    /// Sets the text (ASCII letters in capitals) and places the entity; joins the current scene.
    void text(const std::string& t, double x, double y);

    std::shared_ptr<render::BlitText> txt;

    static inline bool captionsEnabled = true;
    /// The caption entity; none until the first show.
    static inline std::shared_ptr<Hint> i;
};

}  // namespace gui::shared
