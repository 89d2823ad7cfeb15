#pragma once
// The single focus controller of every menu and of the HUD.
// Minimal: the frame clears and steps it; the mode switches and the click-sound flags are only
// held here for the scenes that set them. Focus, navigation, modal layers and the click sound
// itself are not here yet.

#include "platform/core/ClassBuilder.hpp"

namespace gui {

class GuiController : public platform::core::Object {
    PM_CLASS(GuiController)
public:
    GuiController() = default;

    /// Drops every active selectable and modal layer (called when the scene switches).
    virtual void clear() {}
    /// The controller's step of one frame, after the engine update.
    virtual void update() {}
    /// Pushes a modal layer: what was active before is out of reach until removeLayer.
    /// Minimal: only counts the layers.
    virtual void addLayer() { ++layers; }
    /// Pops the newest modal layer; nothing when there is none.
    virtual void removeLayer() {
        if (layers > 0) --layers;
    }
    /// The number of modal layers pushed.
    int layers = 0;

    /// The pointer drives the focus (else the keys and the pad do).
    bool mouseMode = false;
    /// The controller may switch between the two modes by itself, on the input it sees.
    bool canAutochangeMode = true;
    /// False makes the controller ignore input.
    bool doUpdate = true;

    /// While false, a click on a focused element plays no click sound.
    static inline bool clicksound = true;
    /// While true, the next click sound is skipped (and the flag clears itself).
    static inline bool noSoundOnce = false;
};

}  // namespace gui
