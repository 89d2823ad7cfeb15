#pragma once
// The one-row icon carousel of the collection screens: the selected entry's icon sits in the
// middle inside a selection frame, the others follow 36 pixels apart to both sides and wrap
// around, fading out toward the edges. The arrow buttons (hotkeys "left" and "right") step the
// selection with a short slide; clicking a visible icon selects it at once. The list reports the
// selected index through onSelect; the owning screen shows the entry and calls `update` every
// frame. Each icon's hit box is activated directly, without neighbour links.

#include <memory>
#include <vector>

#include "game/gui/components/SimpleBox.hpp"
#include "game/gui/shared/Button.hpp"
#include "game/render/ExtGraphiclist.hpp"
#include "platform/core/TypedEvent.hpp"
#include "platform/engine/EngineEntity.hpp"
#include "platform/engine/EngineScene.hpp"

namespace gui::components {

class ScrollList : public platform::core::Object {
    PM_CLASS(ScrollList)
public:
    static constexpr int SLOT = 36;
    static constexpr int CELL = 16;
    static constexpr int STRIP_X = 120;
    /// Slide speed, pixels per second.
    static constexpr double SPEED = SLOT * 5;
    static constexpr int HIT_SIZE = 20;
    /// An icon is clickable within this distance of the centre, visible within VISIBLE_RANGE,
    /// and fades out between OPAQUE_RANGE and OPAQUE_RANGE + FADE_RANGE.
    static constexpr double CLICKABLE_RANGE = 90;
    static constexpr double VISIBLE_RANGE = 110;
    static constexpr double OPAQUE_RANGE = 80;
    static constexpr double FADE_RANGE = 25;

    /// The strip at height y with its arrows, added to the scene.
    ScrollList(int y, platform::engine::EngineScene& scene);
    ~ScrollList() override;

    /// Shows these icons (one per entry); keeps the selection and reports nothing.
    void setList(const render::ExtGraphiclist::GraphicArray& icons);
    /// Selects the entry at once, without a slide.
    void switchTo(int index);
    /// Sets the selection and reports it.
    void showEntry(int index);
    /// The next entry (wrapping), sliding in from the right.
    void nextEntry();
    /// The previous entry (wrapping), sliding in from the left.
    void prevEntry();
    /// Ends any slide and lays the icons out.
    void recomposeIcons();
    /// The owner's per-frame call: advances a running slide.
    void update();
    /// Advances the slide by the frame time and lays the icons out.
    void updateIconPos();

    std::shared_ptr<shared::Button> left;
    std::shared_ptr<shared::Button> right;
    std::shared_ptr<platform::engine::EngineEntity> iconList;
    std::shared_ptr<render::ExtGraphiclist> icons;
    double offset = 0;
    int move = 0;
    int caret = 0;
    render::ExtGraphiclist::GraphicArray list;
    std::vector<std::shared_ptr<SimpleBox>> hitboxList;
    platform::core::TypedEvent<int> onSelect;

private:
    /// Places the icon centred in the 16 x 16 cell whose left edge is at slot x.
    static void place(render::SizedGraphic& icon, int cellLeft);
};

}  // namespace gui::components
