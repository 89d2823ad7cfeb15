#pragma once
// The component of purely decorative map objects: an animated atlas picture placed from the map
// object's properties, optionally floating gently up and down. Its picture is the render
// module's layer "main"; the render module draws no wrapped copy for it.
//
// Properties (all optional texts; without "texture" nothing else is read):
//   "texture"       atlas picture of the sprite (all its frames);
//   "bounce"        present: the entity floats on a circle of radius 1.1 turning once in 5 s;
//   "abs"           present: the sprite is drawn at screen coordinates, not at the entity;
//   "x", "y"        the sprite's offset; for a sprite drawn at the entity, the entity moves back
//                   by the same amount, so the picture stays where the map put it;
//   "frame_offset"  the animation frame the sprite starts on.
// A number text without a number reads as 0.

#include <memory>

#include "game/modules/Module.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/visuals/RenderModule.hpp"
#include "platform/engine/EngineCircularMotion.hpp"

namespace modules::visuals {

class Decoration : public Module {
    PM_CLASS(Decoration)
public:
    Decoration() = default;

    /// Requests the grid and render modules and turns the wrapped copy off.
    void init() override;
    void loadProperties(const PropertyTable& properties) override;
    /// While floating: the entity's y = floor(16 x row + the circle's current y).
    void update() override;

    std::shared_ptr<base::GridModule> grid;
    std::shared_ptr<RenderModule> draw;
    /// The floating motion (looping, on the entity's tweens), or null.
    std::shared_ptr<platform::engine::EngineCircularMotion> bounce;
};

}  // namespace modules::visuals
