/*
 * A timed tween. start resets it, and each update adds the frame's elapsed time, computes the
 * eased fraction and calls updateValues. Reaching the end marks a finish as pending. finish acts
 * according to the mode, then runs the completion listener and the "finish" event. Named events
 * are kept in a small list of name and event pairs.
 */
#include "platform/engine/EngineTween.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineTweener.hpp"

PM_REGISTER_ENUM(platform::engine::TweenMode, "platform.engine.TweenMode", "Persist", "Looping", "OneShot")

PM_REGISTER_CLASS(platform::engine::EngineTween, "platform.engine.EngineTween", ::platform::core::Object) {
    using T = platform::engine::EngineTween;
    c.field("active", &T::active);
    c.field("duration", &T::duration);
    c.field("mode", &T::mode);
    c.property("percent", &T::get_percent, &T::set_percent);
    c.property("scale", &T::get_scale);
    c.method("start", &T::start);
    c.method("cancel", &T::cancel);
}

namespace platform::engine {

EngineTween::Listener EngineTween::listenerOf(const core::Value& function) {
    // A value that is not a function gives an empty listener, which the completion checks treat as
    // none.
    if (!function.isFunction()) return {};
    return [function](EngineTween& tween) {
        const core::Value args[] = {core::Value(tween.shared_from_this())};
        function.asFunction()->call(args);
    };
}

EngineTween::EngineTween(double duration, TweenMode mode, Listener complete, EaseFunction ease)
    : duration(duration), mode(mode), ease(ease), complete(std::move(complete)) {}

EngineTween::~EngineTween() = default;

void EngineTween::start() {
    time_ = 0;
    t_ = 0;
    finishPending_ = false;
    active = true;
    // Listeners of "start" may cancel the tween, so active is checked again before the immediate
    // step.
    dispatchEvent("start");
    if (duration <= 0 && active) {
        // Nothing to wait for: the first step reaches the end at once.
        {
            // The guard sets the flag for the one update and clears it on leaving the block, even
            // when update throws, so that step adds no elapsed time.
            struct StartStep {
                bool& flag;
                explicit StartStep(bool& f) : flag(f) { flag = true; }
                ~StartStep() { flag = false; }
            } step(inStartStep_);
            update();
        }
        if (finishPending_) finish();
    }
}

void EngineTween::cancel() {
    active = false;
    finishPending_ = false;
    // A one-shot tween also leaves its tweener on cancel; tweens of the other modes stay and may
    // be started again.
    if (mode == TweenMode::OneShot && tweener_) tweener_->removeTween(*this);
}

void EngineTween::update() {
    if (!inStartStep_) time_ += EngineGlobals::elapsed;
    // This branch is also taken for a NaN duration. The fraction is eased only strictly inside
    // 0..1, so 0 and 1 stay exact: duration 2 at time 0.5 gives 0.25 before easing.
    if (!(duration > 0) || time_ >= duration) {
        t_ = 1;
        finishPending_ = true;
    } else {
        t_ = time_ / duration;
        if (t_ > 0 && t_ < 1) t_ = eased(t_);
    }
    updateValues();
    dispatchEvent("update");
}

void EngineTween::finish() {
    finishPending_ = false;
    // Leaving the tweener may drop the last owner; stay alive until the listeners have run.
    const std::shared_ptr<core::Object> keep = weak_from_this().lock();
    switch (mode) {
        case TweenMode::Persist:
            time_ = duration;
            active = false;
            break;
        case TweenMode::Looping:
            // The time past the end carries over into the next round.
            time_ = duration > 0 ? std::fmod(time_, duration) : 0;
            t_ = duration > 0 ? time_ / duration : 0;
            if (t_ > 0 && t_ < 1) t_ = eased(t_);
            break;
        case TweenMode::OneShot:
            time_ = duration;
            active = false;
            if (tweener_) tweener_->removeTween(*this);
            break;
    }
    if (complete) complete(*this);
    dispatchEvent("finish");
}

double EngineTween::eased(double t) const {
    // A set easeCallback takes precedence over ease; with neither, the fraction stays linear.
    if (easeCallback) return easeCallback(t);
    return ease ? ease(t) : t;
}

double EngineTween::get_percent() const {
    // When the duration is not positive, the percent is 0 until the first step and 1 after it.
    if (!(duration > 0)) return time_ > 0 || t_ >= 1 ? 1 : 0;
    // The step that reaches the end may pass it; the fraction stays within 0..1.
    return std::clamp(time_ / duration, 0.0, 1.0);
}

// Only the time moves here; the fraction and the values follow at the next update.
void EngineTween::set_percent(double value) { time_ = duration * value; }

void EngineTween::addEventListener(std::string_view type, Listener listener) {
    for (auto& [name, event] : events_) {
        if (name == type) {
            event->add(std::move(listener));
            return;
        }
    }
    // The first listener for a name creates the event entry for that name.
    events_.emplace_back(std::string(type), std::make_unique<core::TypedEvent<EngineTween&>>());
    events_.back().second->add(std::move(listener));
}

bool EngineTween::removeEventListener(std::string_view type, const Listener& listener) {
    for (auto& [name, event] : events_)
        if (name == type) return event->remove(listener);
    return false;
}

bool EngineTween::hasEventListener(std::string_view type) const {
    for (const auto& [name, event] : events_)
        if (name == type) return event->size() > 0;
    return false;
}

void EngineTween::dispatchEvent(std::string_view type) {
    for (auto& [name, event] : events_) {
        if (name == type) {
            // A name with no listeners, or whose listeners were all removed, dispatches nothing.
            if (event->size() > 0) event->dispatch(*this);
            return;
        }
    }
}

}  // namespace platform::engine
