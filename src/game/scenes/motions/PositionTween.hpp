#pragma once
// The straight-line motion of one graphic, optionally after a delay: slides of texts, pictures
// and graphic lists. Setting a motion (setMotion, setMotionSpeed) starts it and puts the target
// at the start point at once. After every step that moves it raises ExtEvent::UPDATE on itself;
// none while it waits for its delay.

#include <memory>

#include "game/render/SizedGraphic.hpp"
#include "platform/engine/EngineLinearMotion.hpp"

namespace scenes::motions {

class PositionTween : public platform::engine::EngineLinearMotion {
    PM_CLASS(PositionTween)
public:
    explicit PositionTween(Listener complete = {},
                           platform::engine::TweenMode mode = platform::engine::TweenMode::Persist);

    /// The engine start, then the target (when set) goes to the start point.
    void start() override;
    /// While `delay` is above 0 the frame's elapsed time is taken off it and, if some delay is
    /// left, nothing else happens. Otherwise the motion advances (by the full elapsed time of the
    /// frame, also in the frame in which the delay runs out), the target follows it, and
    /// ExtEvent::UPDATE is raised.
    void update() override;

    /// The graphic whose x and y follow the motion; without one the tween moves only its own point.
    std::shared_ptr<render::SizedGraphic> target;
    /// Seconds to wait before the motion advances.
    double delay = 0;
};

}  // namespace scenes::motions
