#pragma once
// An information sign: used with the jump control, it opens a full-screen panel: a background
// fades in (0.2 s), then a scroll carrying the sign's picture ("assets/signs/" + the property
// "hint") slides up from below the screen to y 7 (0.8 s, back out). The hero is held with the lock
// reason "sign" and a modal GUI layer shuts the menus out until, once the panel is fully open, any
// input (a pad, a key held or released, a mouse button released) closes it again: the background
// fades out (0.4 s) while the scroll leaves upwards (0.8 s, back in). The panel is a second entity
// of the sign; the two number tweens belong to the sign's entity and are applied in `update`.
// The sign saves nothing of its own; loading a room state closes the panel at once, giving back
// the modal layer and the hero.

#include <memory>

#include "game/modules/Module.hpp"

namespace objects {
class ModularEntity;
}
namespace render {
class ExtSprite;
class ExtStamp;
}  // namespace render
namespace platform::engine {
class EngineNumTween;
class EngineTween;
}  // namespace platform::engine
namespace modules::base {
class GridModule;
class InteractionModule;
}  // namespace modules::base
namespace modules::visuals {
class InteractionVisualModule;
}

namespace modules::interactive {

class InformationSign : public Module {
    PM_CLASS(InformationSign)
public:
    /// The y of the scroll and the picture while the panel is open.
    static constexpr int SCROLL_SHOWN_Y = 7;

    InformationSign() = default;
    ~InformationSign() override;

    void init() override;
    /// "hint": the sign's picture under "assets/signs/".
    void loadProperties(const PropertyTable& properties) override;
    /// Applies the running tweens; when the panel is open, any input starts closing it.
    void update() override;
    void entityAdded() override;
    void entityRemoved() override;
    /// Closes the panel at once (no sound; a panel that was up gives back its modal layer and the
    /// hero's lock), then the base load.
    void load(platform::core::ByteBuffer& stream) override;

    /// The jump use: opens the panel.
    void onUse();
    void onAlphaAnimated(platform::engine::EngineTween& tween);
    void onGuiAnimated(platform::engine::EngineTween& tween);

    std::shared_ptr<base::GridModule> grid;
    std::shared_ptr<base::InteractionModule> use;
    std::shared_ptr<visuals::InteractionVisualModule> useIcon;
    std::shared_ptr<objects::ModularEntity> guiEnt;
    std::shared_ptr<render::ExtStamp> guiBg;
    std::shared_ptr<render::ExtStamp> guiScroll;
    /// Null when the sign names no picture that exists.
    std::shared_ptr<render::ExtSprite> guiHint;
    std::shared_ptr<platform::engine::EngineNumTween> bgAlphaTween;
    std::shared_ptr<platform::engine::EngineNumTween> guiMoveTween;
    /// The panel is fully open.
    bool shown = false;
};

}  // namespace modules::interactive
