#pragma once
// Bobs a graphic up and down by one pixel: a triangle wave of one second, read in three steps, so
// the graphic rests at `offset` - 1 for 0.125 s, at `offset` for 0.25 s, at `offset` + 1 for
// 0.25 s, at `offset` for 0.25 s and at `offset` - 1 again for 0.125 s. Only y is written.

#include <memory>

#include "game/modules/Module.hpp"
#include "platform/engine/EngineGraphic.hpp"

namespace modules::visuals {

class VisualBounceModule : public Module {
    PM_CLASS(VisualBounceModule)
public:
    VisualBounceModule() = default;

    /// A random phase: `_t` = 10 x a uniform number in [0, 1).
    void randomizeT();
    /// Advances the clock by the frame time and sets the graphic's y.
    void update() override;

    /// The clock, in seconds.
    double _t = 0;
    /// The resting y of the graphic, in pixels.
    double offset = 0;
    /// The graphic to bob; null bobs the entity's own graphic.
    std::shared_ptr<platform::engine::EngineGraphic> target;
};

}  // namespace modules::visuals
