#pragma once
// The head-up display of the in-game scene, made once by the scene and kept for the whole run:
// six image buttons along the bottom (inventory, map, restart, settings, artefacts, diary), the
// superbutton at the bottom left that opens and closes them with the minimal HUD, the inventory
// strip, the superbutton's alert while a new diary entry waits, and the notice banner that slides
// down from the top, stands, slides out, may be clicked, and queues later notices.
//
// The modes (GuiMode): GInactive is normal play (only the superbutton with the minimal HUD, the
// buttons themselves without it), GActive shows all buttons with keyboard and pad focus,
// GInventory the inventory button and the strip, GHidden nothing.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/gui/GuiMode.hpp"
#include "game/gui/components/ButtonComponent.hpp"
#include "game/gui/components/ComposedToggleButton.hpp"
#include "game/gui/components/SimpleBox.hpp"
#include "game/gui/shared/Button.hpp"
#include "game/render/BlitText.hpp"
#include "game/render/ExtGraphiclist.hpp"
#include "game/render/ExtSprite.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/scenes/motions/PositionTween.hpp"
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
    using EntityList = std::vector<std::shared_ptr<platform::engine::EngineEntity>>;
    using ButtonList = std::vector<std::shared_ptr<components::ButtonComponent>>;

    static constexpr double BUTTON_Y = 135;
    static constexpr double BUTTON_STEP = 24;
    static constexpr double MINIMAL_X = 40;
    static constexpr double FULL_X = 16;
    static constexpr int SLOT_STEP = 18;
    static constexpr double NOTICE_Y = 31;
    static constexpr double NOTICE_SLIDE = 1.0;
    static constexpr double NOTICE_STAND = 4.0;

    /// The HUD of `game` (not owned; the scene owns the HUD); ends in GHidden.
    explicit GameGui(scenes::GameScene* game = nullptr);

    void setMode(GuiMode mode);
    void disableMode(GuiMode mode);
    /// Re-applies the minimal-HUD setting and leaves the HUD in GHidden.
    void updateUIState();
    /// Rebuilds the navigation links of the current mode (only while the game is current).
    void link();
    /// Redraws the strip from the inventory's slots.
    void updateInventory();
    /// Takes the buttons' pictures from a room theme folder where it has them.
    void updateUI(const std::string& path);
    void showDiary();
    void hideDiary();

    /// Shows a notice, or queues it while one is shown. The text is shown as given.
    void showNotice(const std::string& text, platform::core::Callback<> handler = {},
                    std::optional<std::string> sfx = std::nullopt);
    /// Acts on the notice on screen: true runs its handler and removes it, false only removes it.
    void useNotice(bool use);
    void onNoticeClick();
    void removeNotice();
    void checkNoticeQueue();
    void onNoticeAnimated();
    /// A notice is on screen: from showNotice until removeNotice (its entity is in the scene,
    /// or queued to join it).
    bool noticeShown() const;

    void onGuiToggle();
    void onInventoryClick();
    void onMapClick();
    void onRestartClick();
    void onSettingsClick();
    void onArtefactsClick();
    void onDiaryClick();

    /// The owning scene; not owned.
    scenes::GameScene* game = nullptr;
    /// The current mode; GHidden from the end of the constructor until the scene's first begin.
    GuiMode guiMode = GuiMode::GHidden;
    std::shared_ptr<render::ExtGraphiclist> inventory;
    EntityList minimal;
    ButtonList minimalBtn;
    EntityList full;
    ButtonList fullBtn;
    std::map<GuiMode, EntityList> guiSets;
    std::map<GuiMode, ButtonList> guiButtons;
    std::map<std::string, std::shared_ptr<shared::Button>> appearanceChangers;
    std::vector<std::shared_ptr<shared::Button>> offsetButtons;
    std::shared_ptr<platform::engine::EngineEntity> inventoryEnt;
    std::shared_ptr<shared::Button> diary;
    std::shared_ptr<components::ComposedToggleButton> superbutton;
    std::shared_ptr<platform::engine::EngineEntity> superbuttonEnt;
    std::shared_ptr<render::ExtSprite> superbuttonAlert;
    ISelectable* current = nullptr;
    std::shared_ptr<platform::engine::EngineEntity> noticeEnt;
    std::shared_ptr<render::BlitText> noticeText;
    std::shared_ptr<render::ExtStamp> noticeLeft;
    std::shared_ptr<render::ExtStamp> noticeRight;
    std::shared_ptr<render::ExtStamp> noticeCenter;
    std::shared_ptr<scenes::motions::PositionTween> noticeMotion;
    platform::core::Callback<> noticeHandler;
    std::shared_ptr<components::SimpleBox> noticeButton;
    std::vector<std::string> noticeQueue;
    std::vector<std::optional<std::string>> noticeQueueSfx;
    std::vector<platform::core::Callback<>> noticeQueueHandlers;
    /// The text of the notice last shown.
    std::string noticeTextRaw;
    /// The theme folder last applied by updateUI; empty before.
    std::string themeFolder;

private:
    void onNoticeAnimatedStep(platform::engine::EngineTween&) { onNoticeAnimated(); }
    bool noticeOn_ = false;
    /// The notice banner's graphic list.
    std::shared_ptr<render::ExtGraphiclist> noticeGraphic_;
};

}  // namespace gui
