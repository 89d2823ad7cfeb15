/*
 * Keeps one static caption entity in `i`. `show` creates it on first use and, unless captions are
 * disabled, makes it visible and calls `text`. `text` capitalises, clamps the position to the
 * screen and moves the entity into the engine's current scene. `hide` only clears visibility, and
 * `boot` resets both statics.
 */
#include "game/gui/shared/Hint.hpp"

#include <cmath>

#include "platform/engine/EngineCore.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineScene.hpp"

PM_REGISTER_CLASS(gui::shared::Hint, "gui.shared.Hint", platform::engine::EngineEntity) {
    using T = gui::shared::Hint;
    c.staticMethod("show", &T::show);
    c.staticMethod("hide", &T::hide);
    c.staticField(
        "captionsEnabled", [] { return platform::core::Value(T::captionsEnabled); },
        [](const platform::core::Value& v) { T::captionsEnabled = v.isBool() && v.asBool(); });
}

namespace gui::shared {

using platform::engine::EngineGlobals;

Hint::Hint() {
    txt = std::make_shared<render::BlitText>("hooge", 64, 10);
    txt->set_color(TEXT_COLOR);
    txt->background = BACKGROUND;
    set_graphic(txt);
}

void Hint::boot() {
    captionsEnabled = true;
    i = nullptr;
}

void Hint::show(const std::string& text, double x, double y) {
    // The entity is created even while captions are disabled.
    if (!i) i = std::make_shared<Hint>();
    if (!captionsEnabled) return;
    i->visible = true;
    i->text(text, x, y);
}

void Hint::hide() {
    if (i) i->visible = false;
}

void Hint::text(const std::string& t, double x, double y) {
    std::string upper = t;
    // Only ASCII letters change; other bytes, including multi-byte UTF-8 sequences, pass
    // unchanged.
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    txt->set_text(upper);
    const double w = txt->width;
    const double h = txt->height;
    // Centred on x and then kept on screen: a 40-pixel caption at x 10 would start at -10 and is
    // moved to 0.
    x -= w * 0.5;
    if (x < 0) x = 0;   // NaN stays NaN
    if (x + w > EngineGlobals::width) x = EngineGlobals::width - w;
    // A caption that would cross the bottom is lifted to end one pixel below the screen height.
    if (y + h > EngineGlobals::height) y = EngineGlobals::height - h + 1;
    set_x(std::floor(x + 0.5));
    set_y(std::floor(y + 0.5));

    auto* engine = EngineGlobals::engine;
    const auto current = engine ? engine->get_scene() : nullptr;
    platform::engine::EngineScene* scene = get_scene();
    // Already in the current scene, so nothing moves.
    if (scene == current.get()) return;
    auto self = std::static_pointer_cast<Hint>(shared_from_this());
    if (scene) {
        scene->remove(self);
        scene->updateLists(false);
    }
    // With no engine or no current scene, the caption is left outside any scene.
    if (current) current->add(self);
}

}  // namespace gui::shared
