#pragma once
// A short-lived entity that shows one graphic at a point of the room and takes itself out of its
// scene when done: an animation played once (animation mode), or a graphic that rises 16 pixels
// and fades out over one second (fade mode).
//
// The caller builds it in this order: the constructor, initAsset or initSource, animationMode or
// fadeMode, then adds it to the in-game scene.
//
// Pictures come from the atlas index (the name, name + ".gif", name + ".png"). A GIF file that the
// index does not hold is read from the assets instead: its frames, composed as a viewer shows
// them, are laid out on a texture of their own once per name and play with the file's delays.

#include <memory>
#include <string>
#include <vector>

#include "game/modules/visuals/RenderModule.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/render/ExtSprite.hpp"
#include "game/render/SizedGraphic.hpp"
#include "game/utils/ImageFrame.hpp"
#include "platform/engine/EngineLinearMotion.hpp"

namespace objects {

class Effect : public ModularEntity {
    PM_CLASS(Effect)
public:
    /// At pixel (x, y), or with inCells at the centre of cell (x, y): (16x + 8, 16y + 8). Requests
    /// the render module and clears both of its mirror flags.
    Effect(double x, double y, bool inCells = false);
    ~Effect() override;

    /// Shows the picture of that name as a sprite with its origin at its centre (layer "sprite").
    /// A name found nowhere shows nothing.
    void initAsset(const std::string& name);

    /// Shows a copy of the graphic (layer "source"); null shows nothing.
    void initSource(const std::shared_ptr<render::SizedGraphic>& graphic);
    /// The effect ends when the sprite made by initAsset ends its first loop (a one-frame picture
    /// after its one frame's delay). Without such a sprite it does nothing: the effect stays until
    /// others remove it.
    void animationMode();
    /// The graphics rise from offset 0 to -16 over 1 s (cubeOut) while the shown graphic fades
    /// from alpha 1 to 0; then the effect ends.
    void fadeMode();
    /// Takes the effect out of its scene (queued by the scene), if it is in one.
    void onEffectEnd();

    std::shared_ptr<modules::visuals::RenderModule> draw;
    /// The sprite made by initAsset, or null.
    std::shared_ptr<render::ExtSprite> sprite;
    /// The graphic the effect shows (the sprite, or the copy made by initSource), or null.
    std::shared_ptr<render::SizedGraphic> general;

private:
    void moveList(platform::engine::EngineTween& tween);
    void updateAlpha(platform::engine::EngineTween& tween);
    void onEffectEndE(platform::engine::EngineTween& tween);

    std::shared_ptr<platform::engine::EngineLinearMotion> fade_;
};

}  // namespace objects
