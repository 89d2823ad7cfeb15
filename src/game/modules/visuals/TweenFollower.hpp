#pragma once
// Makes entities follow motion tweens: every step of a registered tween puts its entity on the
// tween's current point; when the tween finishes the entity is put on the end point and the link
// is dropped (the listeners leave the tween). The caller adds and starts the tween itself.

#include <memory>

#include "platform/core/ClassBuilder.hpp"
#include "platform/core/ObjectKeyMap.hpp"
#include "platform/engine/EngineEntity.hpp"
#include "platform/engine/EngineMotion.hpp"

namespace modules::visuals {

class TweenFollower : public platform::core::Object {
    PM_CLASS(TweenFollower)
public:
    TweenFollower() = delete;

    /// Links the entity to the motion (a second link of the same motion replaces the entity).
    /// core::Error without a motion or an entity.
    static void add(const std::shared_ptr<platform::engine::EngineMotion>& motion,
                    const std::shared_ptr<platform::engine::EngineEntity>& follower);
    /// "update" of a linked motion: its entity takes the motion's current point.
    static void updateMotion(platform::engine::EngineTween& event);
    /// "finish" of a linked motion: as updateMotion, then the link is dropped.
    static void finishMotion(platform::engine::EngineTween& event);

    /// Motion tween -> the entity that follows it.
    static const std::shared_ptr<platform::core::ObjectKeyMap> targets;
};

}  // namespace modules::visuals
