#pragma once
// The hints screen, one of the pause screens: a fixed legend of the basic controls, a row of
// hint pictures and, for the selected hint, its name and description from the locale context
// "auto" ("#hint_<name>_name", "#hint_<name>_desc"; line breaks come from the texts). The hints
// are Boot::hints; the screen first shows Boot::hintMain and later reopens on the hint shown
// last.

#include <memory>
#include <vector>

#include "game/gui/MenuBar.hpp"
#include "game/gui/components/ScrollList.hpp"
#include "game/render/BlitText.hpp"
#include "game/scenes/HintData.hpp"
#include "game/scenes/MenuScene.hpp"

namespace scenes {

class HintsMenu : public MenuScene {
    PM_CLASS(HintsMenu)
public:
    static constexpr int BACKGROUND_LAYER = 100;
    static constexpr int LEGEND_LAYER = 2;
    static constexpr int LIST_Y = 80;
    static constexpr int LEGEND_COLOR = 0x1E8BD8;
    static constexpr int NAME_COLOR = 0x1C374E;
    /// The description's entity, below the name's plate.
    static constexpr int DESC_Y = 113;

    /// The screen instance; set by create.
    static inline std::shared_ptr<HintsMenu> i;

    /// Builds the screen over Boot::hints and shows the main hint. Use create, which also
    /// registers the screen.
    HintsMenu();
    ~HintsMenu() override;
    /// Builds the screen and registers it as HintsMenu::i and as the screen of the "hints"
    /// hotkey.
    static std::shared_ptr<HintsMenu> create();

    /// Collects the tab bar and the arrows for the focus controller, focuses the right arrow and
    /// shows the hint shown last.
    void begin() override;
    void end() override;
    void update() override;
    /// Shows the name and description of the hint; the list's selection listener. An index
    /// outside the list shows nothing.
    void showHint(int index);

    std::shared_ptr<gui::MenuBar> menuBar;
    std::shared_ptr<gui::components::ScrollList> list;
    std::vector<std::shared_ptr<HintData>> hints;
    int hintCaret = 0;
    std::shared_ptr<render::BlitText> hintName;
    std::shared_ptr<render::BlitText> hintDesc;
    /// The four texts of the control legend, in the order jump, use, horizontal, vertical.
    std::vector<std::shared_ptr<render::BlitText>> legend;
};

}  // namespace scenes
