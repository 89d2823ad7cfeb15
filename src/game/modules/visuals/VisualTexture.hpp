#pragma once
// One texture choice of a scripted visual decoration: the sprite that plays while the texture is
// being switched on, and the sprite shown once it is on.

#include <memory>

#include "game/render/ExtSprite.hpp"
#include "platform/core/ClassBuilder.hpp"

namespace modules::visuals {

class VisualTexture : public platform::core::Object {
    PM_CLASS(VisualTexture)
public:
    explicit VisualTexture(std::shared_ptr<render::ExtSprite> activation = nullptr,
                           std::shared_ptr<render::ExtSprite> done = nullptr)
        : activation(std::move(activation)), done(std::move(done)) {}

    /// Played from its start while the texture is being switched on; may be null.
    std::shared_ptr<render::ExtSprite> activation;
    /// Shown once the texture is on (at once when the switch is instant or there is no activation).
    std::shared_ptr<render::ExtSprite> done;
};

}  // namespace modules::visuals
