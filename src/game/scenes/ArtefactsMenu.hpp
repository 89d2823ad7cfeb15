#pragma once
// The artefacts screen, one of the pause screens: every artefact record on a shelf of 30-pixel
// cells (its picture once obtained, its shadow before), a cursor on the selected one, the
// selected record's preview and the inventory's coin and crystal counts. Cells x < 6 and y < 6
// are reached with the keyboard or pad; records marked hidden are left off the screen entirely
// (no picture, no silhouette, no preview) and are not reached. The selection survives between openings; the first opening selects
// the record at cell (0, 0), or the first reachable one when there is none there.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/gui/MenuBar.hpp"
#include "game/render/BlitText.hpp"
#include "game/render/ExtSprite.hpp"
#include "game/scenes/ArtefactInfo.hpp"
#include "game/scenes/MenuScene.hpp"
#include "platform/core/Callback.hpp"

namespace scenes {

class ArtefactsMenu : public MenuScene {
    PM_CLASS(ArtefactsMenu)
public:
    static constexpr int BACKGROUND_LAYER = 100;
    static constexpr int PREVIEW_FRAME_LAYER = 99;
    /// Cells with x and y below this are linked for the keyboard and pad.
    static constexpr int SHELF_SIZE = 6;

    /// Builds the shelf over Boot::artefacts (the boot step "Artefacts" reads them first).
    ArtefactsMenu();
    ~ArtefactsMenu() override;

    /// The artefacts screen, null until the boot step "Scenes" makes it.
    static inline std::shared_ptr<ArtefactsMenu> i;

    /// Recomputes the shelf's look, links the reachable cells and the tab bar, selects and
    /// focuses the selection without a sound, and fills the counters.
    void begin() override;
    void end() override;

    /// Selects the artefact: the cursor moves onto its cell, its preview shows (also while not
    /// obtained), and with `sound` the click plays unless the controller mutes it.
    void moveCursor(const std::shared_ptr<ArtefactInfo>& art, bool sound = true);
    /// The cursor disappears (a cell lost the focus).
    void hideCursor();

    /// "cx" and the coins in decimal.
    static std::string coinText(int coins);
    /// "CX" and the crystals in decimal, each digit moved 15 code points down (the font's
    /// second digit set).
    static std::string crystalText(int crystals);

    std::shared_ptr<gui::MenuBar> menuBar;
    /// The selection frame.
    std::shared_ptr<render::ExtSprite> cursor;
    /// The selected record; null until the first selection.
    std::shared_ptr<ArtefactInfo> activeArt;
    std::shared_ptr<render::BlitText> coinDisplay;
    std::shared_ptr<render::BlitText> crystallDisplay;

private:
    /// The listeners put on each record's cell, taken off again when the screen goes.
    std::vector<std::pair<std::shared_ptr<gui::components::SimpleBox>, platform::core::Callback<>>> selectListeners_;
    std::vector<std::pair<std::shared_ptr<gui::components::SimpleBox>, platform::core::Callback<>>> deselectListeners_;
};

}  // namespace scenes
