#pragma once
// The row of seven tabs along the top of the menu screens, with the two back buttons at the
// bottom. One shared bar (`_inst`) that every menu screen moves into itself when it begins, so
// the tabs keep their state from screen to screen. The tab of the screen shown is drawn in its
// "disabled" look and cannot be clicked; LT and RT click the previous and next tab (wrapping);
// while the bar is in the current scene it also runs the global menu hotkeys.
//
// Which screen a tab opens is looked up at each click, from the statics that the global hotkeys
// read as well: settings OptionsMenu::i, every other tab its screen in Scenes (pause, hints,
// diary, artefacts, map, achievements). A tab whose screen is null does nothing. A screen is
// wired to its tab and its hotkey by setting that static when it is made, and its `begin` calls
// `menuBar->inject(this)` (and `injectBack(this)`, or `injectAltBack`) between GuiLinker::begin
// and GuiLinker::end, which marks its tab and hands the tabs over.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/gui/components/ComposedButton.hpp"
#include "game/gui/shared/TextButton.hpp"
#include "game/render/BlitText.hpp"
#include "game/render/ExtGraphiclist.hpp"
#include "game/render/ExtStamp.hpp"
#include "platform/engine/EngineEntity.hpp"
#include "platform/engine/EngineScene.hpp"

namespace gui {

class MenuBar : public platform::engine::EngineEntity {
    PM_CLASS(MenuBar)
public:
    using ScenePtr = std::shared_ptr<platform::engine::EngineScene>;

    static constexpr int NORMAL_COLOR = 0x478445;
    static constexpr int CURRENT_COLOR = 0xF9C021;

    MenuBar();

    /// The shared bar, made by the first menu screen that needs it.
    static inline std::shared_ptr<MenuBar> _inst;
    /// The shared bar, made on first use.
    static std::shared_ptr<MenuBar> instance();

    /// Moves the bar into the scene and marks that scene's tab (a scene without a tab keeps the
    /// marking). The tabs go to the linker, or with `direct` straight to the controller.
    void inject(platform::engine::EngineScene* scene, bool direct = false);
    /// Moves the standard back button (back to the game) into the scene.
    void injectBack(platform::engine::EngineScene* scene, bool direct = false);
    /// Moves the short back button into the scene; it leads to `target`.
    void injectAltBack(platform::engine::EngineScene* scene, ScenePtr target, bool direct = false);
    /// Marks the tab as the current one: only it shows the disabled look.
    void switchTo(const std::shared_ptr<components::ComposedButton>& tab);

    /// False (and the game made current) when the screen is already the current scene.
    static bool checkBack(const ScenePtr& screen);
    /// Tints the label with 0xRRGGBB and lays its text out again.
    static void colorize(render::BlitText& label, int color);

    void onPauseClick();
    void onSettingsClick();
    void onHintClick();
    void onDiaryClick();
    void onItemsClick();
    void onMapClick();
    void onAchievementsClick();
    void onAltBackClick();

    /// LT / RT step through the tabs, else the global hotkeys run.
    void update() override;

    std::shared_ptr<components::ComposedButton> pause, diary, items, map, hints, settings, achievement;
    std::shared_ptr<shared::TextButton> back;
    std::shared_ptr<shared::TextButton> altBack;
    /// Where altBack leads; not owned (the screens own the bar, so owning a screen here would
    /// keep the two alive in a cycle).
    std::weak_ptr<platform::engine::EngineScene> backTarget;
    int activeButton = 0;
    std::vector<std::shared_ptr<components::ComposedButton>> buttonList;
    /// The scene of each tab, in tab order (looked up when asked: the screens are made after the bar).
    std::vector<std::function<ScenePtr()>> screens;
    std::shared_ptr<render::ExtGraphiclist> list;

private:
    std::shared_ptr<components::ComposedButton> makeButton(const std::string& image, const std::string& current,
                                                           const std::string& key, int x,
                                                           void (MenuBar::*action)(),
                                                           std::function<ScenePtr()> screen);
    void openTab(int index);
    static void moveInto(platform::engine::EngineEntity& entity, platform::engine::EngineScene* scene,
                         bool applyAdditions);
    static void hand(components::ButtonComponent* button, bool direct);
};

}  // namespace gui
