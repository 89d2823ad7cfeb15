#pragma once
// The settings screen.
// Minimal: the zoom setting and the screen instance that the window layout reads, and the zoom
// button refresh it calls; the screen itself is not here yet.

#include <memory>

#include "platform/engine/EngineScene.hpp"

namespace scenes {

class OptionsMenu : public platform::engine::EngineScene {
    PM_CLASS(OptionsMenu)
public:
    OptionsMenu() = default;

    /// 0: the automatic zoom; otherwise the whole-number zoom chosen in the settings.
    static inline int zoomLevel = 0;
    /// The settings screen, null until it is made.
    static inline std::shared_ptr<OptionsMenu> i;

    /// Refreshes the zoom button's text after a resize.
    virtual void updateZoom() {}
};

}  // namespace scenes
