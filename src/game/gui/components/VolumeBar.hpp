#pragma once
// The horizontal slider of the settings screen: a bar 110 pixels wide whose filled part shows a
// value from 0 to 1. A mouse press on the bar holds it; while held the value follows the pointer
// every frame (also outside the hitbox) until the release. Every value the pointer gives is
// reported through onChange; `setValue` shows a value without reporting it. No direction move
// leads onto the bar and it has no focused look.

#include <functional>
#include <memory>

#include "game/gui/components/ButtonComponent.hpp"
#include "game/render/ExtStamp.hpp"
#include "platform/engine/EngineEntity.hpp"

namespace gui::components {

class VolumeBar : public platform::engine::EngineEntity {
    PM_CLASS(VolumeBar)
public:
    static constexpr int WIDTH = 110;
    static constexpr int HEIGHT = 8;

    /// `zoomLook` picks the filled picture "line_zoom.png" (else "line2.png").
    VolumeBar(bool zoomLook, int x, int y, double value = 1, std::function<void(double)> onChange = nullptr);

    /// Shows the value; onChange is not called.
    void setValue(double value);
    /// Takes the value from the pointer; reports it when it changed.
    void updateValue();
    /// Clips the filled picture to the value.
    void updateVisual();

    void update() override;

    void press();
    void click();
    void releaseOutside();

    std::shared_ptr<ButtonComponent> button = std::make_shared<ButtonComponent>();
    std::shared_ptr<render::ExtStamp> back;
    std::shared_ptr<render::ExtStamp> front;
    bool pressed = false;
    std::function<void(double)> onChange;
    double value = 1;
};

}  // namespace gui::components
