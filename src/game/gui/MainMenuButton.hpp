#pragma once
// One entry of the title menu: a rainbow label right-aligned on the entity's x, a selection arrow
// that nudges one pixel every half second while the entry has the focus, and a dark label shown
// while it is held. Its selectable spans the whole screen width, 10 pixels high.

#include <functional>
#include <memory>
#include <string>

#include "game/gui/components/ButtonComponent.hpp"
#include "game/render/BlitText.hpp"
#include "game/render/ExtStamp.hpp"
#include "platform/engine/EngineEntity.hpp"

namespace gui {

class MainMenuButton : public platform::engine::EngineEntity {
    PM_CLASS(MainMenuButton)
public:
    using Handler = std::function<void()>;

    static constexpr double X = 210;
    static constexpr double FIRST_Y = 16;
    static constexpr double STEP = 11;
    /// Seconds between two nudges of the arrow.
    static constexpr double BLINK = 0.5;

    /// The entry under `previous` (or the first one when null), labelled with the locale key.
    MainMenuButton(const std::string& textId, const MainMenuButton* previous, Handler onClick);
    ~MainMenuButton() override;

    /// Re-reads and repaints the label.
    void updateText();

    void added() override;
    void removed() override;
    void update() override;

    // Reactions to the selectable's events.
    void onSelect();
    void onDeselect();
    void onPress();
    void onReleaseOutside();
    void onRelease();

    std::shared_ptr<components::ButtonComponent> button = std::make_shared<components::ButtonComponent>();
    std::string textId;
    std::shared_ptr<render::ExtStamp> arrow;
    std::shared_ptr<render::BlitText> light;
    std::shared_ptr<render::BlitText> dark;
    Handler onClick;
    /// The arrow's blink clock in seconds.
    double t = 0;
};

}  // namespace gui
