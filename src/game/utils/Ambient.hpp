#pragma once
// One ambient loop: a looping sound whose volume follows the hero's distance from its centre.

#include <memory>

#include "platform/core/ClassBuilder.hpp"
#include "platform/engine/EngineSound.hpp"

namespace utils {

class Ambient : public platform::core::Object {
    PM_CLASS(Ambient)
public:
    Ambient(int x, int y, double range, std::shared_ptr<platform::engine::EngineSound> sfx)
        : x(x), y(y), range(range), sfx(std::move(sfx)) {}

    /// The centre, in room pixels.
    int x = 0;
    int y = 0;
    /// The radius in pixels.
    double range = 0;
    std::shared_ptr<platform::engine::EngineSound> sfx;
};

}  // namespace utils
