/*
 * Exposes TweenFollower to scripts and keeps one shared link table for all motions. add hooks the
 * two static handlers onto a motion's "update" and "finish" events and records motion -> entity in
 * targets. Each update copies the motion's x and y onto the entity. finish does one last copy,
 * then unhooks both handlers and erases the entry.
 */
#include "game/modules/visuals/TweenFollower.hpp"

#include "platform/core/Error.hpp"

using platform::core::Arguments;
using platform::core::Value;
using platform::engine::EngineEntity;
using platform::engine::EngineMotion;
using platform::engine::EngineTween;

PM_REGISTER_CLASS(modules::visuals::TweenFollower, "modules.visuals.TweenFollower", platform::core::Object) {
    using T = modules::visuals::TweenFollower;
    c.staticField("targets", [] { return Value(T::targets); });
    c.staticMethod("add", [](const Arguments& a) {
        T::add(a[0].as<EngineMotion>(), a[1].as<EngineEntity>());
        return Value();
    });
    // Wraps a handler so that a script call whose first argument is not a tween raises an error
    // instead of dereferencing null.
    const auto withTween = [](void (*handler)(EngineTween&)) {
        return [handler](const Arguments& a) {
            auto tween = a[0].as<EngineTween>();
            if (!tween) throw platform::core::Error("TweenFollower: a tween is expected");
            handler(*tween);
            return Value();
        };
    };
    c.staticMethod("updateMotion", withTween(&T::updateMotion));
    c.staticMethod("finishMotion", withTween(&T::finishMotion));
}

namespace modules::visuals {

namespace {

/// The motion of a tween event and the key it is linked under.
Value keyOf(EngineTween& tween) { return Value(tween.shared_from_this()); }

void follow(EngineTween& tween, const Value& key) {
    const auto follower = TweenFollower::targets->get(key).as<EngineEntity>();
    const auto* motion = dynamic_cast<const EngineMotion*>(&tween);
    // A tween with no linked entity, or one that is not a motion, leaves everything untouched.
    if (!follower || !motion) return;
    follower->set_x(motion->x);
    follower->set_y(motion->y);
}

}  // namespace

const std::shared_ptr<platform::core::ObjectKeyMap> TweenFollower::targets =
    std::make_shared<platform::core::ObjectKeyMap>();

void TweenFollower::add(const std::shared_ptr<EngineMotion>& motion, const std::shared_ptr<EngineEntity>& follower) {
    if (!motion) throw platform::core::Error("TweenFollower.add: no motion tween");
    if (!follower) throw platform::core::Error("TweenFollower.add: no entity to follow the motion");
    motion->addEventListener("update", &TweenFollower::updateMotion);
    motion->addEventListener("finish", &TweenFollower::finishMotion);
    // The motion object itself is the key; keyOf rebuilds a key from the event's own object, so
    // both handlers look up this entry.
    targets->set(Value(motion), Value(follower));
}

void TweenFollower::updateMotion(EngineTween& event) { follow(event, keyOf(event)); }

void TweenFollower::finishMotion(EngineTween& event) {
    const Value key = keyOf(event);
    follow(event, key);
    event.removeEventListener("update", &TweenFollower::updateMotion);
    event.removeEventListener("finish", &TweenFollower::finishMotion);
    // The entry is erased only after the final follow, which still needs it to find the entity.
    targets->remove(key);
}

}  // namespace modules::visuals
