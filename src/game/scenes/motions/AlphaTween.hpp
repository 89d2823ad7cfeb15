#pragma once
// The tween of one graphic's alpha from one value to another: screen fades, counters, tile
// layers, scripted fades. Owners add it to their tweener without starting it; `tween` starts it.
// After every step it raises ExtEvent::UPDATE on itself, once the alpha has been set.

#include <memory>

#include "game/render/SizedGraphic.hpp"
#include "platform/engine/EngineTween.hpp"

namespace scenes::motions {

class AlphaTween : public platform::engine::EngineTween {
    PM_CLASS(AlphaTween)
public:
    /// Duration 0, no easing.
    explicit AlphaTween(Listener complete = {}, platform::engine::TweenMode mode = platform::engine::TweenMode::Persist);

    /// Fades the target's alpha from `from` to `to` over `duration` seconds, starting now.
    void tween(std::shared_ptr<render::SizedGraphic> target, double from, double to, double duration,
               platform::engine::EaseFunction ease = nullptr);
    /// Runs the fade back from its current point to where it started: at progress p it becomes
    /// the fade from `from + move` to `from` at progress 1 - p.
    void reverse();
    /// The engine step, then alpha = move x eased progress + from (and visible = alpha != 0 with
    /// autoVisible), then ExtEvent::UPDATE. A tween started before `tween` has no target: its
    /// steps set nothing.
    void update() override;

    std::shared_ptr<render::SizedGraphic> target;
    /// Alpha at progress 0.
    double from = 0;
    /// The change of alpha over the whole fade (to - from).
    double move = 0;
    /// Also drive the target's visible flag.
    bool autoVisible = false;
};

}  // namespace scenes::motions
