#pragma once
// A hook target: an anchor that the gate buttons of its room unlock once. The first time the
// room's combined button state becomes true it plays its animation once, makes its cell a place
// the hook catches (grid type "hook_target") and stays so for good; the flag is kept in the
// global save, so a target restored as retracted shows its last frame and is catchable again.
//
// Global state: the base block, then a block of `retracted`.

#include <cstdint>
#include <memory>

#include "game/modules/Module.hpp"

namespace render {
class ExtSprite;
}
namespace modules::base {
class GridModule;
}
namespace modules::visuals {
class RenderModule;
}

namespace modules::interactive {

class HookTarget : public Module {
    PM_CLASS(HookTarget)
public:
    static constexpr std::int32_t retractedKey = platform::core::FieldKey::of("retracted", "Bool");
    static constexpr const char* HOOK_TYPE = "hook_target";

    /// The picture 12 pixels right of the cell's left edge when `right`, else 4 pixels left of it.
    explicit HookTarget(bool right = true);
    ~HookTarget() override;

    void init() override;
    void entityAdded() override;
    void entityRemoved() override;
    /// The picture on its last frame when retracted, on frame 0 otherwise.
    void postload() override;
    void globalSave(platform::core::ByteBuffer& stream) override;
    void globalLoad(platform::core::ByteBuffer& stream) override;

    /// The combined button state changed: the first true one retracts the target.
    void handlePress(bool state);
    /// The animation reached its end: it stops there.
    void onRetracted();

    std::shared_ptr<base::GridModule> grid;
    std::shared_ptr<visuals::RenderModule> draw;
    std::shared_ptr<render::ExtSprite> sprite;
    bool retracted = false;

private:
    /// Puts "hook_target" among the grid types once.
    void makeCatchable();
};

}  // namespace modules::interactive
