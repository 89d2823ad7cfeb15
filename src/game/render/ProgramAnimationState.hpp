#pragma once
// One step of a ProgramAnimation: where the target graphic stands and for how long.

#include "platform/core/ClassBuilder.hpp"

namespace render {

class ProgramAnimationState : public platform::core::Object {
    PM_CLASS(ProgramAnimationState)
public:
    ProgramAnimationState(double x, double y, double delay) : x(x), y(y), delay(delay) {}

    double x = 0;
    double y = 0;
    double delay = 0;   // seconds
};

}  // namespace render
