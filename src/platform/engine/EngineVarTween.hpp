#pragma once
// A tween of numeric fields of an object, reached by name through FieldAccess: fields and
// properties of a registered class instance (setters run) or fields of an anonymous object.
// An instance is held weakly, so a tween never keeps its target alive; once the target is gone
// the steps write nothing.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Value.hpp"
#include "platform/engine/EngineTween.hpp"

namespace platform::engine {

class EngineVarTween : public EngineTween {
    PM_CLASS(EngineVarTween)
public:
    explicit EngineVarTween(Listener complete = {}, TweenMode mode = TweenMode::OneShot)
        : EngineTween(0, mode, std::move(complete)) {}

    /// Tweens one field towards a value and starts the tween.
    void tween(const core::Value& target, std::string_view field, double to, double duration,
               EaseFunction ease = nullptr);
    /// Tweens every field of `values` (an anonymous object of numbers) towards its value and
    /// starts the tween. With a delay the fields stay untouched for that many seconds, and their
    /// start values are read when the delay runs out; that step already advances the tween by the
    /// step's full elapsed time. Error when the target has a listed field that is not a number or
    /// cannot be written, or when target or values are of the wrong kind.
    void tween(const core::Value& target, const core::Value& values, double duration, EaseFunction ease = nullptr,
               double delay = 0);

    /// Seconds still to wait before the fields move.
    double delay = 0;

    void update() override;

protected:
    void updateValues() override;

private:
    struct Field {
        std::string name;
        double to = 0;
        double from = 0;
    };
    core::Value target() const;
    void readStartValues(bool strict);

    std::weak_ptr<core::Object> instance_;
    core::Value anonymous_;  // the target when it is not a class instance
    std::vector<Field> fields_;
    bool started_ = false;  // start values have been read
};

}  // namespace platform::engine
