#include "game/scenes/GlobalScene.hpp"

#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineTweener.hpp"

PM_REGISTER_CLASS(scenes::GlobalScene, "scenes.GlobalScene", platform::engine::EngineScene) {
    using T = scenes::GlobalScene;
    c.method("updateBackgroundSize", &T::updateBackgroundSize);
    c.method("setBackgroundColor", [](T& self, const platform::core::Arguments& a) -> platform::core::Value {
        self.setBackgroundColor(static_cast<std::uint32_t>(a.get<int>(0)), a.get<bool>(1, false));
        return {};
    });
    c.readonlyField("backgroundColor", &T::backgroundColor);
}

namespace scenes {

GlobalScene::~GlobalScene() {
    if (colorTween_) colorTween_->cancel();
    if (colorTween_ && colorTween_->tweener()) colorTween_->tweener()->removeTween(*colorTween_);
}

void GlobalScene::setBackgroundColor(std::uint32_t colour, bool atOnce) {
    colour &= 0xFFFFFF;
    if (colorTween_) colorTween_->cancel();
    if (atOnce) {
        backgroundColor = colour;
        return;
    }
    if (!colorTween_) {
        colorTween_ = std::make_shared<platform::engine::EngineColorTween>();
        // The listener holds no strong reference: the scene owns the tween and outlives its steps.
        colorTween_->addEventListener("update", [this](platform::engine::EngineTween&) {
            backgroundColor = colorTween_->color;
        });
    }
    platform::engine::EngineGlobals::tweener().addTween(colorTween_);
    colorTween_->tween(COLOR_FADE_TIME, backgroundColor, colour);
}

}  // namespace scenes
