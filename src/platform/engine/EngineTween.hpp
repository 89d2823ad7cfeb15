#pragma once
// A value that changes over time: the base of every tween, motion and alarm.
//
// A tween belongs to at most one tweener (an entity, a scene or the global tweener), which
// advances it once per engine update while it is active. One step adds the frame's elapsed
// time, computes the eased progress and raises the named event "update"; the step that
// reaches the duration also finishes the tween: by its mode it stops (Persist), starts over
// (Looping) or stops and leaves its tweener (OneShot); then the completion callback runs and
// the event "finish" is raised. A tween of zero duration completes as soon as it starts.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/ClassBuilder.hpp"
#include "platform/core/TypedEvent.hpp"
#include "platform/engine/Easing.hpp"

namespace platform::engine {

class EngineTweener;

enum class TweenMode { Persist, Looping, OneShot };

class EngineTween : public core::Object {
    PM_CLASS(EngineTween)
public:
    /// Completion callbacks and event listeners receive the tween that raised them.
    using Listener = core::Callback<EngineTween&>;

    explicit EngineTween(double duration = 0, TweenMode mode = TweenMode::Persist, Listener complete = {},
                         EaseFunction ease = nullptr);
    /// The completion listener of a tween made by name: a function value called with the tween;
    /// anything else is no listener.
    static Listener listenerOf(const core::Value& function);
    ~EngineTween() override;

    /// Restarts from the beginning: elapsed time 0, active, event "start".
    virtual void start();
    /// Stops without finishing: no callback, no event "finish". A OneShot tween also leaves its tweener.
    void cancel();
    /// One step (called by the tweener). Subclasses that override it call the base first.
    virtual void update();

    /// Elapsed fraction of the duration, within 0..1. Setting it moves the elapsed time.
    double get_percent() const;
    void set_percent(double value);
    /// Eased progress of the last step (0..1, or beyond for overshooting curves).
    double get_scale() const { return t_; }
    double elapsedTime() const { return time_; }
    EngineTweener* tweener() const { return tweener_; }

    // Named events: "start", "update" and "finish", or any name a subclass raises.
    void addEventListener(std::string_view type, Listener listener);
    bool removeEventListener(std::string_view type, const Listener& listener);
    bool hasEventListener(std::string_view type) const;
    void dispatchEvent(std::string_view type);

    double duration = 0;  // seconds; may change while the tween runs
    TweenMode mode = TweenMode::Persist;
    EaseFunction ease = nullptr;
    /// An easing that is no standard curve (a level script's own function); when set it is used
    /// in place of `ease`. Saved motions know only the standard curves.
    std::function<double(double)> easeCallback;
    Listener complete;
    bool active = false;

protected:
    /// True during the step that start() runs at once for a tween of zero duration (no frame
    /// time has passed in it).
    bool inStartStep() const { return inStartStep_; }
    /// Sets the subclass's values from get_scale(); runs in every step before "update" is raised.
    virtual void updateValues() {}
    /// The eased progress of a linear progress strictly between 0 and 1.
    double eased(double t) const;

private:
    friend class EngineTweener;
    void finish();

    double time_ = 0;
    double t_ = 0;
    bool finishPending_ = false;
    bool inStartStep_ = false;
    EngineTweener* tweener_ = nullptr;
    std::vector<std::pair<std::string, std::unique_ptr<core::TypedEvent<EngineTween&>>>> events_;
};

}  // namespace platform::engine

PM_ENUM(platform::engine::TweenMode)
