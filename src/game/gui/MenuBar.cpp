/*
 * A single shared strip of seven tabs: pause, settings, hints, diary, items, map and achievements.
 * Each tab is paired by index with a getter for its screen. Clicking a tab sets its screen on the
 * engine and disables that tab as current; clicking the tab of the screen already shown returns to
 * the game scene. `inject` moves the strip into a scene, marks the tab of that scene, and hands
 * every tab's selectable either straight to the focus controller or to the open linker collection.
 * The back buttons are moved and handed the same way. `update` lets the LT and RT hotkeys cycle
 * through the tabs.
 */
#include "game/gui/MenuBar.hpp"

#include <cmath>

#include "game/Controls.hpp"
#include "game/LocaleImpl.hpp"
#include "game/Scenes.hpp"
#include "game/gui/GuiController.hpp"
#include "game/gui/GuiLinker.hpp"
#include "game/gui/NewGameConfirmation.hpp"
#include "game/gui/PictureFallback.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/OptionsMenu.hpp"
#include "game/utils/GuiUtil.hpp"
#include "game/utils/SoundUtil.hpp"
#include "platform/engine/EngineCore.hpp"
#include "platform/engine/EngineGlobals.hpp"

PM_REGISTER_CLASS(gui::MenuBar, "gui.MenuBar", platform::engine::EngineEntity) {
    using T = gui::MenuBar;
    c.field("activeButton", &T::activeButton);
    // For scripts, argument 0 is the scene and argument 1, `direct`, defaults to false.
    c.method("inject", [](T& self, const platform::core::Arguments& a) {
        self.inject(a[0].as<platform::engine::EngineScene>().get(), a.get<bool>(1, false));
        return platform::core::Value();
    });
    c.method("onPauseClick", &T::onPauseClick);
    c.method("onSettingsClick", &T::onSettingsClick);
    c.method("onHintClick", &T::onHintClick);
    c.method("onDiaryClick", &T::onDiaryClick);
    c.method("onItemsClick", &T::onItemsClick);
    c.method("onMapClick", &T::onMapClick);
    c.method("onAchievementsClick", &T::onAchievementsClick);
    c.method("onAltBackClick", &T::onAltBackClick);
}

namespace gui {

using components::ComposedButton;
using platform::engine::EngineGlobals;
using ScenePtr = MenuBar::ScenePtr;

namespace {

// Makes a 100-pixel-wide centred label in the "hooge" font at y 16; it follows locale changes of
// its key.
std::shared_ptr<render::BlitText> label(const std::string& key, int height, int color, int x) {
    auto text = std::make_shared<render::BlitText>("hooge", 100, height);
    text->set_color(color);
    text->align = render::Align::Center;
    text->listenLocale(key);
    text->x = x;
    text->y = 16;
    return text;
}

}  // namespace

// The bar is created on first request and shared after that.
std::shared_ptr<MenuBar> MenuBar::instance() {
    if (!_inst) _inst = std::make_shared<MenuBar>();
    return _inst;
}

MenuBar::MenuBar() : EngineEntity(0, 9) {
    list = std::make_shared<render::ExtGraphiclist>();
    set_graphic(list);
    // The tabs are created in index order 0 to 6 at x positions 35 apart; the click handlers and
    // `inject` address tabs by these indices.
    pause = makeButton("assets/gui/navigation/game", "assets/gui/navigation/game_on.png", "#MENU_PAUSE", 14,
                       &MenuBar::onPauseClick, [] { return Scenes::pause; });
    settings = makeButton("assets/gui/btn_options", "assets/gui/navigation/options_on.png", "#MENU_SETTINGS", 49,
                          &MenuBar::onSettingsClick, [] { return ScenePtr(scenes::OptionsMenu::i); });
    hints = makeButton("assets/gui/navigation/hints", "assets/gui/navigation/hints_on.png", "#MENU_HINTS", 84,
                       &MenuBar::onHintClick, [] { return Scenes::hints; });
    diary = makeButton("assets/gui/navigation/diary", "assets/gui/navigation/diary_on.png", "#MENU_DIARY", 119,
                       &MenuBar::onDiaryClick, [] { return Scenes::diary; });
    items = makeButton("assets/gui/btn_artefacts", "assets/gui/navigation/artefacts_on.png", "#MENU_ITEMS", 154,
                       &MenuBar::onItemsClick, [] { return Scenes::artefacts; });
    map = makeButton("assets/gui/btn_map", "assets/gui/navigation/map_on.png", "#MENU_MAP", 189, &MenuBar::onMapClick,
                     [] { return Scenes::map; });
    achievement = makeButton("assets/gui/navigation/medal", "assets/gui/navigation/medal_on.png", "#MENU_MEDALS", 224,
                             &MenuBar::onAchievementsClick, [] { return Scenes::achievements; });
    set_layer(1);
    // The back buttons are built without a scene; the `inject...` methods place them later.
    back = utils::GuiUtil::backButton(nullptr);
    altBack = utils::GuiUtil::altBack(nullptr, [this] { onAltBackClick(); });
}

std::shared_ptr<ComposedButton> MenuBar::makeButton(const std::string& image, const std::string& current,
                                                    const std::string& key, int x, void (MenuBar::*action)(),
                                                    std::function<ScenePtr()> screen) {
    auto currentImage = PictureFallback::stamp(current, 0, -1);
    auto idleImage = PictureFallback::stamp(image + ".png", 1, 0);
    auto hoverImage = PictureFallback::stamp(image + "_hover.png", 1, 0);

    // Before a language is chosen, the height is measured from the key itself.
    const std::string text = LocaleImpl::tongue ? LocaleImpl::get(key) : key;
    const int h = render::BlitText::calculateDimensions(text, "hooge").y;
    // Centres the 100-pixel label under the idle image. An idle image 30 wide at x 1 gives
    // floor(-35 + 1) = -34.
    const int labelX = static_cast<int>(std::floor((idleImage->width - 100) * 0.5 + idleImage->x));
    auto normal = label(key, h, NORMAL_COLOR, labelX);
    auto currentLabel = label(key, h, CURRENT_COLOR, labelX);

    // The second and third sets are the same. The hitbox reaches 9 pixels beyond the current image
    // on each side. For a tab at x 14 with a current image 20 wide, the hitbox starts at x 5 and
    // is 38 wide, from y 7 with a height of 22.
    auto tab = std::make_shared<ComposedButton>(
        ComposedButton::Set{idleImage, normal}, ComposedButton::Set{hoverImage, normal},
        ComposedButton::Set{hoverImage, normal},
        platform::display::Rect{static_cast<double>(x - 9), 7, static_cast<double>(currentImage->width + 18), 22},
        ComposedButton::Set{currentImage, currentLabel});
    tab->y = 1;
    tab->x = x;
    tab->onClick = [this, action] { (this->*action)(); };
    render::BlitText* raw = normal.get();
    // Pressing a tab shows its normal label in the current colour until release.
    tab->onPress = [raw] { colorize(*raw, CURRENT_COLOR); };
    tab->onRelease = [raw] { colorize(*raw, NORMAL_COLOR); };
    // The tabs are never chosen as anyone's neighbour by the linker.
    tab->button->linkTo = false;
    buttonList.push_back(tab);
    // `buttonList` and `screens` grow together, so index i refers to the same tab in both.
    screens.push_back(std::move(screen));
    list->add(tab);
    return tab;
}

// The raw text is cleared and added again after the colour change, so the label is rebuilt with
// the new colour.
void MenuBar::colorize(render::BlitText& label, int color) {
    label.set_color(color);
    const std::string raw = label.textRaw;
    label.set_text(std::nullopt);
    label.addText(raw);
}

void MenuBar::moveInto(platform::engine::EngineEntity& entity, platform::engine::EngineScene* scene,
                       bool applyAdditions) {
    // The old scene's lists are updated at once, with applyAdditions passed through: `inject`
    // passes false and the back buttons pass true. With a null scene, the entity is only removed.
    auto self = std::static_pointer_cast<platform::engine::EngineEntity>(entity.shared_from_this());
    if (auto* old = entity.get_scene()) {
        old->remove(self);
        old->updateLists(applyAdditions);
    }
    if (scene) scene->add(self);
}

void MenuBar::hand(components::ButtonComponent* button, bool direct) {
    if (direct) {
        GuiController::activate(button);
    } else if (GuiLinker::buttons) {
        GuiLinker::buttons->push_back(std::static_pointer_cast<components::ButtonComponent>(button->shared_from_this()));
    }
}

void MenuBar::inject(platform::engine::EngineScene* scene, bool direct) {
    // Checked in this order: diary, artefacts, world map, hints, settings, achievements, pause.
    static constexpr int order[] = {3, 4, 5, 2, 1, 6, 0};
    for (int index : order) {
        const ScenePtr screen = screens[index]();
        // The first match wins. If no tab's screen is this scene, the current tab and the disabled
        // states stay unchanged.
        if (screen && screen.get() == scene) {
            switchTo(buttonList[index]);
            break;
        }
    }
    moveInto(*this, scene, false);
    for (auto& tab : buttonList) hand(tab->button.get(), direct);
}

void MenuBar::injectBack(platform::engine::EngineScene* scene, bool direct) {
    moveInto(*back, scene, true);
    hand(back->button.get(), direct);
}

void MenuBar::injectAltBack(platform::engine::EngineScene* scene, ScenePtr target, bool direct) {
    // The target is kept only weakly; once it is gone, the alternative back click does nothing.
    backTarget = std::move(target);
    moveInto(*altBack, scene, true);
    hand(altBack->button.get(), direct);
}

void MenuBar::switchTo(const std::shared_ptr<ComposedButton>& tab) {
    // Only the current tab is disabled and every other tab is re-enabled. A tab not in the list
    // enables all of them and leaves `activeButton` unchanged.
    for (std::size_t i = 0; i < buttonList.size(); ++i) {
        const bool current = buttonList[i] == tab;
        if (current) activeButton = static_cast<int>(i);
        buttonList[i]->set_isDisabled(current);
    }
}

// Returns false after switching to the game scene when the screen is already current, so the
// caller stops there.
bool MenuBar::checkBack(const ScenePtr& screen) {
    auto* engine = EngineGlobals::engine;
    if (engine && screen && engine->get_scene() == screen) {
        engine->set_scene(scenes::GameScene::i);
        return false;
    }
    return true;
}

void MenuBar::openTab(int index) {
    const ScenePtr screen = screens[index]();
    // A screen that is not made (yet) is not opened.
    if (!screen) return;
    // A new-game question open over the screen closes as the screen goes, as with the back
    // button, instead of staying drawn there, marked shown, for the screen's next opening.
    NewGameConfirmation::hide();
    // The question is closed before this check, so it closes both when the screen opens and when
    // the bar returns to the game.
    if (!checkBack(screen)) return;
    if (auto* engine = EngineGlobals::engine) engine->set_scene(screen);
    // The current tab changes only when a screen is actually opened; returning to the game leaves
    // the old tab marked.
    switchTo(buttonList[index]);
}

void MenuBar::onPauseClick() { openTab(0); }
void MenuBar::onSettingsClick() { openTab(1); }
void MenuBar::onHintClick() { openTab(2); }
void MenuBar::onDiaryClick() { openTab(3); }
void MenuBar::onItemsClick() { openTab(4); }
void MenuBar::onMapClick() { openTab(5); }
void MenuBar::onAchievementsClick() { openTab(6); }

void MenuBar::onAltBackClick() {
    if (auto* engine = EngineGlobals::engine; engine && !backTarget.expired()) engine->set_scene(backTarget.lock());
}

void MenuBar::update() {
    EngineEntity::update();
    // Without a controller, or while it is not updating, the tab keys are ignored.
    if (!GuiController::i || !GuiController::i->doUpdate) return;
    const int count = static_cast<int>(buttonList.size());
    // The tab keys switch the screen: like the menu hotkeys and the back buttons they take no
    // press, so every switch of the frame assigns the pending scene and the last one is shown.
    if (Controls::hotkey("LT")) {
        // The previous tab wraps around: from index 0 with seven tabs it goes to 6, and RT from 6
        // goes to 0. The tab's selectable is clicked directly, bypassing press and release.
        buttonList[activeButton == 0 ? count - 1 : activeButton - 1]->button->click();
        utils::SoundUtil::playSfx("click");
    } else if (Controls::hotkey("RT")) {
        buttonList[activeButton == count - 1 ? 0 : activeButton + 1]->button->click();
        utils::SoundUtil::playSfx("click");
    } else {
        // Hotkeys are updated only on frames where neither tab key fired.
        Controls::updateHotkeys();
    }
}

}  // namespace gui
