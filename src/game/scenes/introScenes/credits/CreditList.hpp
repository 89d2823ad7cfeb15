#pragma once
// The scrolling credits list: the text of the asset named by "list" (bitmap-font markup, not a
// locale key), centred, scrolls up from the bottom of the screen at 20 pixels per second and
// closes once it has passed; a click on the full-screen box ends it at once.

#include <memory>

#include "game/gui/components/SimpleBox.hpp"
#include "game/render/BlitText.hpp"
#include "game/scenes/introScenes/ICutscene.hpp"
#include "game/scenes/motions/PositionTween.hpp"
#include "platform/core/ClassBuilder.hpp"
#include "platform/engine/EngineEntity.hpp"

namespace scenes::introScenes::credits {

class CreditList : public platform::core::Object, public ICutscene {
    PM_CLASS(CreditList)
public:
    /// Pixels per second.
    static constexpr double SPEED = 20;

    CreditList() = default;

    void init(CutsceneMenu& menu, const platform::core::Value& args) override;
    void show() override;
    void hide() override;
    /// The end of the scroll: the player's next command.
    void close(platform::engine::EngineTween& tween);
    /// A click on the box: the player's next command.
    void onSkip();

    CutsceneMenu* owner = nullptr;
    std::shared_ptr<platform::engine::EngineEntity> disp;
    std::shared_ptr<motions::PositionTween> motion;
    std::shared_ptr<gui::components::SimpleBox> button;

private:
    /// Arms the scroll from the bottom edge.
    void startScroll();
    std::shared_ptr<render::BlitText> text_;
    bool shown_ = false;
};

}  // namespace scenes::introScenes::credits
