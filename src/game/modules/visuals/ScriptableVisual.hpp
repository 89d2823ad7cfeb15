#pragma once
// A room decoration whose picture level scripts switch between numbered textures (getName). Each
// texture is a final picture, optionally preceded by an activation animation that plays once when
// the texture is switched on and then gives way to the final picture. Scripts may hang callbacks
// on given frames of a texture's animations.
//
// Properties: "flip" (present: every picture mirrored) and per slot n = 0..19 "texture_<n>" (the
// final picture, "none" for no picture), "texture_<n>_x", "texture_<n>_y", "texture_<n>_start"
// (the activation animation), "texture_<n>_start_x", "texture_<n>_start_y". Present slots are
// numbered densely in slot order. A picture name is an atlas picture (with ".gif" or ".png"
// tried), else "assets/decor/" + the name.
//
// Global state: the base block, then one field, `activeTexture` (Int); restoring it shows that
// texture's final picture. The room save holds nothing of it (its render module is not saved).

#include <memory>
#include <string>
#include <vector>

#include "game/modules/Module.hpp"
#include "game/modules/visuals/VisualTexture.hpp"
#include "platform/core/Value.hpp"

namespace render {
class ExtSprite;
}
namespace modules::base {
class GridModule;
}

namespace modules::visuals {

class RenderModule;

class ScriptableVisual : public Module {
    PM_CLASS(ScriptableVisual)
public:
    static constexpr std::int32_t activeTextureKey = platform::core::FieldKey::of("activeTexture", "Int");
    static constexpr int SLOTS = 20;

    ScriptableVisual() = default;

    void init() override;
    void loadProperties(const PropertyTable& properties) override;
    void globalSave(platform::core::ByteBuffer& stream) override;
    void globalLoad(platform::core::ByteBuffer& stream) override;

    /// Shows texture i (0 for a number out of range; nothing when it is shown already): its
    /// activation animation from the start, unless `instant` or it has none, else its final picture.
    void activateTexture(int i, bool instant = false);
    /// Hangs the callback on the start (startEvent) or end (endEvent) of a frame of texture t's
    /// activation animation (onActivation) or of its animated final picture; nothing otherwise.
    void startEvent(int t, bool onActivation, int frame, const platform::core::Value& callback);
    void endEvent(int t, bool onActivation, int frame, const platform::core::Value& callback);
    /// The picture of that name, or null ("none", or no such picture).
    std::shared_ptr<render::ExtSprite> getTexture(const std::string& name);
    /// An activation animation ended its loop: the final picture of the texture shown.
    void onActivate();

    std::vector<std::shared_ptr<VisualTexture>> textures;
    std::shared_ptr<VisualTexture> actTex;
    int activeTexture = -1;
    std::shared_ptr<base::GridModule> grid;
    std::shared_ptr<RenderModule> draw;

private:
    void hangEvent(int t, bool onActivation, int frame, const platform::core::Value& callback, bool atStart);
};

}  // namespace modules::visuals
