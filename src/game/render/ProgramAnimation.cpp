/*
 * Steps a target graphic through a cycle of positions by engine frame time and exposes it to
 * scripts. add builds the cycle, update moves curr and caret forward while time exceeds the
 * current delay, and each step entered goes through applyState.
 */
#include "game/render/ProgramAnimation.hpp"

#include <cmath>

#include "platform/engine/EngineGlobals.hpp"

PM_REGISTER_CLASS(render::ProgramAnimation, "render.ProgramAnimation", modules::Module) {
    using T = render::ProgramAnimation;
    using platform::core::Value;
    c.constructor([](const platform::core::Arguments&) { return std::make_shared<T>(); });
    c.field("name", &T::name);
    c.field("target", &T::target);
    c.readonlyList("states", &T::states);
    c.readonlyField("curr", &T::curr);
    c.field("caret", &T::caret);
    c.field("time", &T::time);
    // Writing inst resets the counter that later constructors use for their names.
    c.staticField("inst", [] { return Value(T::inst); }, [](const Value& v) { T::inst = v.toInt(); });
    c.method("setTarget", &T::setTarget);
    c.method("add", &T::add);
    c.method("applyState", [](T& self, const platform::core::Arguments& a) -> Value {
        if (auto state = a[0].as<render::ProgramAnimationState>()) self.applyState(*state);
        return {};
    });
}

namespace render {

// The name is "_" plus the current count, so inst 3 gives "_3", and then the count moves on.
ProgramAnimation::ProgramAnimation() : name(std::to_string(inst).insert(0, 1, '_')) {
    hasSavestate = false;
    ++inst;
}

void ProgramAnimation::add(double x, double y, double delay) {
    states.push_back(std::make_shared<ProgramAnimationState>(x, y, delay));
    cycleTime_ += delay;
    if (states.size() == 1) {
        curr = states.front();
        applyState(*curr);
    }
}

void ProgramAnimation::applyState(const ProgramAnimationState& state) {
    if (!target) return;
    target->x = state.x;
    target->y = state.y;
}

void ProgramAnimation::update() {
    Module::update();
    const double elapsed = platform::engine::EngineGlobals::elapsed;
    if (!curr || !std::isfinite(elapsed)) return;
    time += elapsed;
    // Example with delays 0.2 and 0.3, time 0.1 in step 0 and a 0.5 frame: 0.6 exceeds 0.2,
    // leaving 0.4 in step 1, which exceeds its 0.3, leaving 0.1 back in step 0.
    const bool onePassOnly = !(cycleTime_ > 0);
    std::size_t passed = 0;
    while (time > curr->delay) {
        if (onePassOnly && passed == states.size()) {
            time = 0;
            break;
        }
        time -= curr->delay;
        caret = static_cast<int>((static_cast<std::size_t>(caret) + 1) % states.size());
        curr = states[static_cast<std::size_t>(caret)];
        applyState(*curr);
        ++passed;
    }
}

}  // namespace render
