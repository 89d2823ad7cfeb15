#pragma once
// A bitmap-font text on an entity of a room that level scripts write into with a typewriter
// effect: showText word-wraps the text to the module's width and reveals it one code point per
// frame once the reveal timer passes 0.03 seconds. A second text is revealed after the first;
// what is shown is cleared when the room's state is loaded.
//
// Map-object properties: "font", "width", "height", "align" ("left", "right", "center"), "color"
// and "background" (integers in hexadecimal after "0x", decimal otherwise).
//
// Registered as "modules.visuals.TextModule".

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "game/modules/Module.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/visuals/RenderModule.hpp"
#include "game/render/BlitText.hpp"

namespace modules::visuals {

class TextModule : public Module {
    PM_CLASS(TextModule)
public:
    /// Seconds the reveal timer must pass before the next code point is shown.
    static constexpr double REVEAL_DELAY = 0.03;

    void init() override;
    void loadProperties(const PropertyTable& properties) override;
    void update() override;
    /// Clears the text shown and stops a reveal.
    void postload() override;

    /// Starts revealing the wrapped text after what txt shows. An empty text ends at once.
    void showText(const std::string& text);
    /// Replaces the text being revealed (null stops the reveal); the caret stays where it is.
    void setSmoothText(std::optional<std::string> text);

    std::shared_ptr<base::GridModule> grid;
    std::shared_ptr<RenderModule> draw;
    std::shared_ptr<render::BlitText> txt;
    std::optional<std::string> smoothText;
    std::int32_t textCaret = 0;
    std::int32_t textLength = 0;
    double _t = 0;

private:
    std::u32string codes_;   // smoothText decoded
};

}  // namespace modules::visuals
