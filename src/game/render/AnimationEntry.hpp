#pragma once
// One named animation of a ComplexAnimation's collection: its own frame clock and the drawing
// origin the image takes while the animation is shown.

#include <memory>

#include "game/render/AnimationPlayer.hpp"
#include "platform/core/ClassBuilder.hpp"

namespace render {

class AnimationEntry : public platform::core::Object {
    PM_CLASS(AnimationEntry)
public:
    explicit AnimationEntry(std::shared_ptr<AnimationPlayer> player, int originX = 0, int originY = 0)
        : player(std::move(player)), originX(originX), originY(originY) {}

    std::shared_ptr<AnimationPlayer> player;
    int originX = 0;   // copied into the image's originX when the animation becomes active
    int originY = 0;
};

}  // namespace render
