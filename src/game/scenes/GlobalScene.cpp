/*
 * Fills the window margins around the W by H game area with four bars made from the white atlas
 * picture, and fades their colour. The constructor builds the bars and a colour tween.
 * setBackgroundColor either recolours the bars at once or starts that tween, whose update and
 * finish steps run updateBackdropColor to copy the tweened colour to the bars, the stage and the
 * engine. updateBackgroundSize lays the bars out from the engine offset and the screen scale.
 */
#include "game/scenes/GlobalScene.hpp"

#include <cmath>

#include "game/Main.hpp"
#include "game/render/ExtGraphiclist.hpp"
#include "game/utils/ImageUtil.hpp"
#include "platform/core/Error.hpp"
#include "platform/display/DisplayStage.hpp"
#include "platform/engine/EngineCore.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineScreen.hpp"
#include "platform/engine/EngineTweener.hpp"

using platform::engine::EngineGlobals;

// Scripts reach the bars, the fader, bgColor and the three operations by name;
// setBackgroundColor's second argument defaults to a fade.
PM_REGISTER_CLASS(scenes::GlobalScene, "scenes.GlobalScene", platform::engine::EngineScene) {
    using T = scenes::GlobalScene;
    c.list("backdrop", &T::backdrop);
    c.field("backdropFader", &T::backdropFader);
    c.field("bgColor", &T::bgColor);
    c.method("setBackgroundColor", [](T& self, const platform::core::Arguments& a) -> platform::core::Value {
        self.setBackgroundColor(scenes::GlobalScene::colorOf(a[0]), a.get<bool>(1, false));
        return {};
    });
    c.method("updateBackdropColor", [](T& self, const platform::core::Arguments&) -> platform::core::Value {
        self.updateBackdropColor(*self.backdropFader);
        return {};
    });
    c.method("updateBackgroundSize", &T::updateBackgroundSize);
}

namespace scenes {

GlobalScene::GlobalScene() {
    if (!utils::ImageUtil::whiteReg) throw platform::core::Error("The backdrop needs the white picture of the atlas");
    const std::uint32_t screenColor = EngineGlobals::screen().color;
    auto bars = std::make_shared<render::ExtGraphiclist>();
    for (int i = 0; i < 4; ++i) {
        auto bar = std::make_shared<render::ExtImage>(utils::ImageUtil::whiteReg);
        bar->set_color(static_cast<int>(screenColor));
        backdrop.push_back(bar);
        bars->add(bar);
    }
    // Zero scroll keeps the bars fixed to the screen instead of moving with the camera.
    bars->scrollX = 0;
    bars->scrollY = 0;
    bgColor = screenColor;
    addGraphic(bars, 0, 0, 0);

    backdropFader = std::make_shared<platform::engine::EngineColorTween>();
    // Both the update and the finish events call the same step, so the last tweened colour is
    // always applied.
    const auto step = platform::engine::EngineTween::Listener::bind(this, &GlobalScene::updateBackdropColor);
    backdropFader->addEventListener("update", step);
    backdropFader->addEventListener("finish", step);
    EngineGlobals::tweener().addTween(backdropFader);
    updateBackgroundSize();
}

std::uint32_t GlobalScene::colorOf(const platform::core::Value& value) {
    // A colour with the alpha byte set is beyond a 32-bit Int in the tolerant JSON reader.
    if (value.isFloat()) {
        const double f = value.asFloat();
        // Floats outside the range give 0; a negative one wraps through the 64-bit cast, e.g. -1.0
        // becomes 0xFFFFFFFF.
        return f >= -2147483648.0 && f < 4294967296.0 ? static_cast<std::uint32_t>(static_cast<std::int64_t>(f)) : 0;
    }
    return static_cast<std::uint32_t>(value.toInt());
}

GlobalScene::~GlobalScene() {
    // The fader's listeners point at this scene: it must not run on without it.
    backdropFader->cancel();
    // Removal is needed because the tweener was given a shared pointer to the fader in the
    // constructor.
    if (backdropFader->tweener()) backdropFader->tweener()->removeTween(*backdropFader);
}

void GlobalScene::setBackgroundColor(std::uint32_t color, bool immediate) {
    // bgColor keeps the alpha byte; the bars only take the low 24 bits.
    bgColor = color;
    if (immediate) {
        for (const auto& bar : backdrop) bar->set_color(static_cast<int>(color & 0xFFFFFF));
        return;
    }
    // The fade starts from the colour the top bar shows now, so a fade that is still running is
    // picked up from where it is.
    const auto from = static_cast<std::uint32_t>(backdrop[TOP]->get_color()) & 0xFFFFFF;
    backdropFader->tween(COLOR_FADE_TIME, from, color & 0xFFFFFF, 1, 1, nullptr);
}

void GlobalScene::updateBackdropColor(platform::engine::EngineTween&) {
    const std::uint32_t color = backdropFader->color & 0xFFFFFF;
    for (const auto& bar : backdrop) bar->set_color(static_cast<int>(color));
    if (Main::stage) Main::stage->color = color;
    // The engine's stage colour is always made fully opaque.
    if (EngineGlobals::engine) EngineGlobals::engine->stageColor = 0xFF000000u | color;
}

void GlobalScene::updateBackgroundSize() {
    double s = EngineGlobals::screen().get_fullScaleX();
    // The negated test also catches NaN.
    if (!(s > 0)) s = 1;
    const double ex = EngineGlobals::engine ? EngineGlobals::engine->x : 0;
    const double ey = EngineGlobals::engine ? EngineGlobals::engine->y : 0;
    const double W = EngineGlobals::width;
    const double H = EngineGlobals::height;
    // Screen pixels become game units through s; the +2 and the bars' x of ox - 1 leave one spare
    // unit on each side.
    const double across = std::ceil(EngineGlobals::windowWidth / s) + 2;
    // Floor and ceil round outward, so no fractional pixel is left uncovered. For example, with s
    // = 2 and ex = 51, ox = -26, the left bar has scaleX 26 and the right bar has scaleX
    // ceil(25.5) = 26.
    const double ox = std::floor(-ex / s);
    const double oy = std::floor(-ey / s);

    render::ExtImage& top = *backdrop[TOP];
    top.x = ox - 1;
    top.y = oy;
    top.scaleX = across;
    // The top bar spans from oy down to the game area's top edge at 0.
    top.scaleY = -oy;
    render::ExtImage& bottom = *backdrop[BOTTOM];
    bottom.x = ox - 1;
    bottom.y = H;
    bottom.scaleX = across;
    bottom.scaleY = std::ceil(ey / s);
    render::ExtImage& left = *backdrop[LEFT];
    left.x = ox;
    left.scaleX = -ox;
    left.scaleY = H;
    render::ExtImage& right = *backdrop[RIGHT];
    right.x = W;
    right.scaleX = std::ceil(ex / s);
    right.scaleY = H;
}

}  // namespace scenes
