#pragma once
// The controls screen, reached from the settings screen. A two-icon switch at the top chooses
// between two pages:
// - the keyboard page: the eighteen input actions in two columns, each row showing the action
//   and the first key of its input group. Clicking a row waits for a key (the row shows "[?]" and
//   the menus ignore input); the first key released becomes the row's pending new key, shown in
//   green after the old one. Escape, the pad's back button or the action's own first key cancel
//   the pending key instead.
// - the gamepad page: a picture of a game pad with coloured labels; nothing to edit.
// Pending keys are applied when the screen ends: each changed action keeps exactly its new key,
// and the group "keyboardControls" is rebuilt. The settings screen, to which the back button
// leads, writes the bindings into the save record when it ends.
//
// One instance, made by the boot step "Scenes" and registered there as Scenes::controls; the
// settings screen opens it by making Scenes::controls the current scene.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/gui/MenuBar.hpp"
#include "game/gui/components/ButtonComponent.hpp"
#include "game/gui/components/ComposedButton.hpp"
#include "game/gui/components/ComposedToggleButton.hpp"
#include "game/render/BlitText.hpp"
#include "game/render/ExtGraphiclist.hpp"
#include "game/scenes/MenuScene.hpp"
#include "platform/core/TextKeyMap.hpp"
#include "platform/engine/EngineEntity.hpp"

namespace scenes {

class ControlsMenu : public MenuScene {
    PM_CLASS(ControlsMenu)
public:
    /// The layers of the background picture and of the dark panel, below the rows and the tab bar.
    static constexpr int BACKGROUND_LAYER = 100;
    static constexpr int PANEL_LAYER = 99;
    static constexpr int PANEL_COLOR = 0x1C374E;
    /// The dark panel under the switch and the rows.
    static constexpr int PANEL_X = 10, PANEL_Y = 34, PANEL_WIDTH = 237, PANEL_HEIGHT = 106;
    /// The page switch's point and the top of its hit rectangle.
    static constexpr int SWITCH_X = 94, SWITCH_Y = 35;
    /// The tint of a row's text while it has the focus.
    static constexpr int HOVER_COLOR = 0x1E8BD8;
    /// What a row shows in place of its key while it waits for one.
    static constexpr const char* WAITING_TEXT = "[?]";
    /// The marker of the row texts that stands for the bound key.
    static constexpr const char* KEY_MARKER = "<K>";

    /// One action row: its locale key and the input group it edits.
    struct Action {
        const char* label;
        const char* name;
    };
    /// The rows in creation order: the left column (rows 0..8), then the right one.
    static const std::array<Action, 18>& actions();

    /// Builds both pages; the boot step registers the instance as Scenes::controls.
    ControlsMenu();
    ~ControlsMenu() override;

    /// Opens on the page of the last input device with no pending keys.
    void begin() override;
    /// Leaves the controller empty and applies the pending keys.
    void end() override;
    /// Binds the pending keys (each changed action keeps exactly its new key), rebuilds
    /// "keyboardControls" and marks the settings changed; when the screen ends, and when the
    /// program ends on it.
    void applyChanges();
    /// While waiting for a key, takes the first key released (or a cancel), then the scene's step.
    void update() override;

    /// Creates one action row in the left or right column, row `row` from the top.
    std::shared_ptr<gui::components::ComposedButton> makeHotkey(const std::string& text, bool left, int row,
                                                                const std::string& name,
                                                                render::ExtGraphiclist& list);
    /// A text in the font "hooge" sized to its content, tinted 0xRRGGBB, bound to the locale key.
    static std::shared_ptr<render::BlitText> label(const std::string& text, int color, int x, int y);
    /// Starts waiting for a key for the action; the click of its row.
    void editHotkey(const std::string& name, const std::shared_ptr<render::BlitText>& idle,
                    const std::shared_ptr<render::BlitText>& hover);
    /// The text of the key marker: "[?]" while waiting for this action, else the name of the
    /// group's first key, followed by the pending new key in green when there is one.
    std::string getHotkeyValue(const std::string& name) const;
    /// The menus react to input again.
    void enableConstrols();
    /// Shows the gamepad page (true) or the keyboard page (false), with the switch focused.
    void onChanged(bool joystick);

    std::shared_ptr<gui::MenuBar> menuBar;
    bool joystickMenu = false;
    platform::engine::EngineScene::EntityList joystickVisuals;
    std::vector<std::shared_ptr<gui::components::ButtonComponent>> joystickButtons;
    platform::engine::EngineScene::EntityList keyboardVisuals;
    std::vector<std::shared_ptr<gui::components::ButtonComponent>> keyboardButtons;
    std::shared_ptr<gui::components::ComposedToggleButton> switchButton;
    /// Pending new keys by input name, in the order chosen.
    std::shared_ptr<platform::core::TextKeyMap> changes = std::make_shared<platform::core::TextKeyMap>();
    /// The input name waiting for a key.
    std::optional<std::string> editing;
    std::shared_ptr<render::BlitText> editingIdle;
    std::shared_ptr<render::BlitText> editingHover;
    /// Every row text (idle, then hover, per row) in creation order.
    std::vector<std::shared_ptr<render::BlitText>> texts;
    /// The action rows in creation order.
    std::vector<std::shared_ptr<gui::components::ComposedButton>> rows;

private:
    /// Fills the row's key marker anew and lays both its texts out again.
    void reread(const std::shared_ptr<render::BlitText>& idle, const std::shared_ptr<render::BlitText>& hover);
    void rereadAll();
    /// Ends the wait: the pending key of the action set (or dropped with none), the row re-read
    /// and the menus enabled from the next frame on.
    void finishEditing(std::optional<int> key);
    /// The input name of each row, by its idle text.
    std::vector<std::pair<std::shared_ptr<render::BlitText>, std::string>> rowNames_;
};

}  // namespace scenes
