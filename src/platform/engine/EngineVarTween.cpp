/*
 * Moves named numeric fields of a target from the values read at the start towards given end
 * values, writing them in each step. tween() checks the target and values, stores the target
 * (weakly for an instance), reads the start values strictly and starts. update() counts down the
 * delay and then rereads the start values leniently if they are still unread. The base step then
 * calls updateValues, which writes the interpolated values.
 */
#include "platform/engine/EngineVarTween.hpp"

#include <cmath>

#include "platform/core/ClassInfo.hpp"
#include "platform/core/DynamicObject.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/engine/EngineGlobals.hpp"

PM_REGISTER_CLASS(platform::engine::EngineVarTween, "platform.engine.EngineVarTween", platform::engine::EngineTween) {
    using T = platform::engine::EngineVarTween;
    // Exposed by name, so scripts can read or change the wait that is left.
    c.field("delay", &T::delay);
}

namespace platform::engine {

void EngineVarTween::tween(const core::Value& target, std::string_view field, double to, double duration,
                           EaseFunction ease) {
    core::Value values = core::Value::object();
    values.set(field, core::Value(to));
    // The single field is wrapped in an anonymous object and runs with no delay.
    tween(target, values, duration, ease, 0);
}

void EngineVarTween::tween(const core::Value& target, const core::Value& values, double duration, EaseFunction ease,
                           double delay) {
    if (!target.isInstance() && !target.isObject())
        throw core::Error(std::string("Cannot tween the fields of a value of kind ") + core::kindName(target.kind()));
    if (!values.isObject()) throw core::Error("The values of a tween must be an object of numbers");
    // Fields are gathered into a local list first, so a value that is not a number raises before
    // the current target and fields are replaced.
    std::vector<Field> fields;
    for (const auto& [name, value] : values.asObject()->fields()) {
        if (!value.isNumber()) throw core::Error("The tween value of " + name + " is not a number");
        // from stays 0 until readStartValues reads the target.
        fields.push_back(Field{name, value.toFloat(), 0});
    }
    instance_.reset();
    anonymous_ = core::Value();
    if (target.isInstance())
        instance_ = target.asInstance();
    else
        anonymous_ = target;
    fields_ = std::move(fields);
    this->delay = delay;
    started_ = false;
    readStartValues(true);            // checks the fields at once
    // readStartValues set started_; with a delay it is cleared again, so that update reads the
    // fields once more when the wait ends.
    if (delay > 0) started_ = false;  // read again when the delay runs out
    this->duration = duration;
    this->ease = ease;
    start();
}

core::Value EngineVarTween::target() const {
    // When the instance is gone, this returns anonymous_, which tween() cleared for an instance
    // target, so the steps find nothing to write.
    if (auto object = instance_.lock()) return core::Value(object);
    return anonymous_;
}

void EngineVarTween::readStartValues(bool strict) {
    const core::Value object = target();
    // With no target, started_ stays false and update tries again at each step.
    if (object.isNull()) return;
    for (auto& f : fields_) {
        const core::Value current = core::FieldAccess::get(object, f.name);
        if (current.isNumber())
            f.from = current.toFloat();
        else if (strict)
            throw core::Error("The field " + f.name + " is not a number");
        // Otherwise (a field that stopped being a number during a delay) the value read first stays.
        // A field that can be read but not written fails here, where the tween is made, and not
        // at every step later.
        if (strict && object.isInstance()) {
            const core::Object& instance = *object.asInstance();
            const core::MemberInfo* member = instance.classInfo().findMember(f.name);
            // A member found without a setter counts as read-only and is rejected, the same as a
            // missing member.
            if (!member || !member->set)
                throw core::Error("Cannot set field " + f.name + " of " + instance.classInfo().name());
        }
    }
    started_ = true;
}

void EngineVarTween::update() {
    if (delay > 0) {
        // The step that start() runs at once has no frame time in it, so it neither uses up the
        // delay nor moves anything. Example: with a delay of 0.5 and 0.2 s frames, the delay goes
        // to 0.3, then 0.1, then -0.1, and that third step moves the fields.
        if (inStartStep()) return;
        delay -= EngineGlobals::elapsed;
        if (delay > 0) return;
    }
    // In this lenient read, a field that is no longer a number keeps the start value read earlier.
    if (!started_) readStartValues(false);
    EngineTween::update();
}

void EngineVarTween::updateValues() {
    if (!started_) return;
    const core::Value object = target();
    if (object.isNull()) return;
    const double t = get_scale();
    for (const auto& f : fields_) {
        // At t == 1 the end value is written exactly, with no rounding from the formula. Example:
        // from 10 to 20 at t 0.25 gives 12.5; overshooting curves go past 20.
        const double value = t == 1 ? f.to : f.from + (f.to - f.from) * t;
        core::FieldAccess::set(object, f.name, core::Value(value));
    }
}

}  // namespace platform::engine
