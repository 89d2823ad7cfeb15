#pragma once
// A component that moves a graphic through a fixed cycle of positions, each held for its own
// time (the bobbing of small decorative parts). It draws nothing and is not saved.
//
// Each engine frame the time of the current step grows by the frame time; while it exceeds the
// step's delay the next step (wrapping from the last to the first) takes over with the rest of
// the time and puts the target at its position. When the delays of the whole cycle add up to
// zero or less, the stepping would never use up the time: such a cycle is passed at most once
// per frame and the rest of the time is dropped.
//
// Every instance is named "_" followed by a running count of the instances made ("_0", "_1",
// ...), so that an entity can carry several.

#include <memory>
#include <string>
#include <vector>

#include "game/modules/Module.hpp"
#include "game/render/ProgramAnimationState.hpp"
#include "platform/engine/EngineGraphic.hpp"

namespace render {

class ProgramAnimation : public modules::Module {
    PM_CLASS(ProgramAnimation)
public:
    ProgramAnimation();

    void setTarget(std::shared_ptr<platform::engine::EngineGraphic> graphic) { target = std::move(graphic); }
    /// Appends a step; the first one takes over at once and puts the target at its position.
    void add(double x, double y, double delay);
    /// Puts the target at the step's position.
    void applyState(const ProgramAnimationState& state);

    void update() override;
    /// The instance's own name, so that an entity can carry several.
    const std::string& get_name() const override { return name; }

    /// Count of the instances made so far.
    static inline int inst = 0;

    /// The component's own name ("_0", "_1", ...).
    std::string name;
    std::shared_ptr<platform::engine::EngineGraphic> target;
    std::vector<std::shared_ptr<ProgramAnimationState>> states;
    std::shared_ptr<ProgramAnimationState> curr;
    int caret = 0;
    double time = 0;   // seconds spent in the current step

private:
    double cycleTime_ = 0;   // the delays of all steps added up
};

}  // namespace render
