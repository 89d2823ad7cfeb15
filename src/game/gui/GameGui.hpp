#pragma once
// The head-up display of the in-game scene, made once by the scene and kept for the whole run.
// Minimal: the HUD mode, the notice banner's entity with its click handler and the theme folder
// last applied; the buttons, the superbutton, the inventory strip, the banner's pictures, its
// slide and its queue, and the theme's HUD pictures are not here yet (a notice joins the scene at
// its next list update and stays until it is used or removed).

#include <memory>
#include <string>

#include "game/gui/GuiMode.hpp"
#include "platform/core/Callback.hpp"
#include "platform/core/ClassBuilder.hpp"
#include "platform/engine/EngineEntity.hpp"

namespace scenes {
class GameScene;
}

namespace gui {

class GameGui : public platform::core::Object {
    PM_CLASS(GameGui)
public:
    /// The HUD of `game` (not owned; the scene owns the HUD).
    explicit GameGui(scenes::GameScene* game = nullptr);

    /// Switches the mode.
    void setMode(GuiMode mode);
    /// Puts the notice on screen with its click handler (none: the banner cannot be clicked).
    void showNotice(const std::string& text, platform::core::Callback<> handler = {});
    /// Acts on the notice on screen: true runs its handler and removes it, false only removes it.
    /// Nothing when no notice is shown.
    void useNotice(bool use);
    /// Takes the notice off the screen.
    void removeNotice();
    /// Applies a room theme's HUD pictures from the theme folder. Minimal: only remembers the folder.
    void updateUI(const std::string& folder);
    /// A notice is on screen: its entity belongs to a scene.
    bool noticeShown() const;

    /// The owning scene; not owned.
    scenes::GameScene* game = nullptr;
    GuiMode guiMode = GuiMode::GInactive;
    /// The notice banner's entity: in the scene exactly while a notice is shown.
    std::shared_ptr<platform::engine::EngineEntity> noticeEnt = std::make_shared<platform::engine::EngineEntity>();
    /// The text of the notice last shown.
    std::string noticeTextRaw;
    platform::core::Callback<> noticeHandler;
    /// The theme folder last applied by updateUI; empty before.
    std::string themeFolder;
};

}  // namespace gui
