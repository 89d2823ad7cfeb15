/*
 * Builds and switches the in-game HUD: a row of menu buttons, an inventory strip, a toggle button
 * and a sliding notice banner. Each GuiMode maps to the entities it shows (guiSets) and the
 * buttons it can select (guiButtons). setMode removes the old mode's entities from the game scene,
 * adds the new mode's entities, and then link() rebuilds keyboard navigation through GuiLinker and
 * tells GuiController what to select. updateUIState rebuilds the inactive mode from the minimal-UI
 * setting and lays the buttons out again. Notices show one at a time: while one is up, showNotice
 * queues text, handler and sound in three parallel vectors, and removeNotice schedules
 * checkNoticeQueue to bring up the next.
 */
#include "game/gui/GameGui.hpp"

#include <cmath>

#include "game/Scenes.hpp"
#include "game/Main.hpp"
#include "game/Progress.hpp"
#include "game/Util.hpp"
#include "game/gui/GuiController.hpp"
#include "game/gui/GuiLinker.hpp"
#include "game/gui/GuiServices.hpp"
#include "game/gui/PictureFallback.hpp"
#include "game/scenes/ArtefactInfo.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/MapMenu.hpp"
#include "game/scenes/OptionsMenu.hpp"
#include "game/utils/ImageUtil.hpp"
#include "game/utils/InventoryManager.hpp"
#include "platform/core/Function.hpp"
#include "platform/core/PathText.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/engine/EngineCore.hpp"
#include "platform/engine/EngineGlobals.hpp"

// Exposes the HUD's mode, notice and menu entry points to scripts.
PM_REGISTER_CLASS(gui::GameGui, "gui.GameGui", platform::core::Object) {
    using T = gui::GameGui;
    c.field("guiMode", &T::guiMode);
    c.readonlyField("noticeEnt", &T::noticeEnt);
    c.method("setMode", &T::setMode);
    c.method("useNotice", &T::useNotice);
    c.method("removeNotice", &T::removeNotice);
    c.method("updateUI", &T::updateUI);
    c.method("updateUIState", &T::updateUIState);
    c.method("updateInventory", &T::updateInventory);
    c.method("showDiary", &T::showDiary);
    c.method("hideDiary", &T::hideDiary);
    c.method("showNotice", [](T& self, const platform::core::Arguments& a) {
        platform::core::Callback<> handler;
        // A handler exists only when the second argument is a function; it calls that function
        // with no arguments. The sound is set only when the third argument is text.
        if (a[1].isFunction()) handler = platform::core::Callback<>([f = a[1].asFunction()] { f->call({}); });
        self.showNotice(a.get<std::string>(0), handler,
                        a[2].isText() ? std::optional<std::string>(a[2].asText()) : std::nullopt);
        return platform::core::Value();
    });
    c.method("onRestartClick", &T::onRestartClick);
    c.method("onMapClick", &T::onMapClick);
    c.readonlyField("themeFolder", &T::themeFolder);
}

namespace gui {

namespace {

using platform::engine::EngineEntity;
using render::ExtGraphiclist;
using shared::Button;

// Null when there is no engine, which makes link and checkNoticeQueue treat the game scene as not
// current.
platform::engine::EngineScene* currentScene() {
    auto* engine = platform::engine::EngineGlobals::engine;
    return engine ? engine->get_scene().get() : nullptr;
}

// Does nothing for a missing engine or a null scene, so a menu that has not been created leaves
// the click with no effect.
void openScene(const std::shared_ptr<platform::engine::EngineScene>& scene) {
    if (auto* engine = platform::engine::EngineGlobals::engine; engine && scene) engine->set_scene(scene);
}

}  // namespace

GameGui::GameGui(scenes::GameScene* game) : game(game) {
    // The three notice queues are parallel and must stay the same length; showNotice pushes all
    // three and checkNoticeQueue pops all three.
    noticeQueue.clear();
    noticeQueueSfx.clear();
    noticeQueueHandlers.clear();

    auto stampArrow = PictureFallback::stamp("assets/gui/superbutton.png");
    auto stampHover = PictureFallback::stamp("assets/gui/superbutton_hover.png");
    auto mirroredArrow = PictureFallback::image("assets/gui/superbutton.png");
    mirroredArrow->flipped = true;
    auto mirroredHover = PictureFallback::image("assets/gui/superbutton_hover.png");
    mirroredHover->flipped = true;
    superbuttonAlert = PictureFallback::sprite("assets/gui/superbutton_alert.gif");
    superbuttonAlert->flipped = true;
    superbuttonAlert->visible = false;
    using Set = components::ComposedButton::Set;
    const Set hover{mirroredHover};
    const Set hoverT{stampHover};
    // The first three sets use the flipped art and carry the alert sprite; the last three use the
    // unflipped stamp.
    superbutton = std::make_shared<components::ComposedToggleButton>(
        Set{mirroredArrow, superbuttonAlert}, hover, hover, Set{stampArrow}, hoverT, hoverT,
        platform::display::Rect{16, 135, 16, 16});
    superbutton->onToggle.add([this](bool) { onGuiToggle(); });
    superbutton->x = 18;
    superbutton->y = 137;
    superbutton->button->linkTo = false;
    superbuttonEnt = std::make_shared<EngineEntity>(0, 0, superbutton);
    // Layer 2 for the toggle button's entity.
    superbuttonEnt->set_layer(2);

    // Index 0 is the strip's background; updateInventory keeps it and rebuilds everything after
    // it.
    inventory = std::make_shared<ExtGraphiclist>(ExtGraphiclist::GraphicArray{PictureFallback::stamp("assets/gui/inventory.png")});

    struct Entry {
        const char* image;
        const char* caption;
        void (GameGui::*handler)();
    };
    // Each row gives the image, the hint key and the click handler. The order fixes each button's
    // slot. For example, the third button sits at MINIMAL_X + 2 * BUTTON_STEP until updateUIState
    // moves the row.
    const Entry entries[] = {
        {"assets/gui/btn_inventory", "#MENU_INVENTORY", &GameGui::onInventoryClick},
        {"assets/gui/btn_map", "#MENU_MAP", &GameGui::onMapClick},
        {"assets/gui/btn_restart", "#MENU_RESTART", &GameGui::onRestartClick},
        {"assets/gui/btn_options", "#MENU_SETTINGS", &GameGui::onSettingsClick},
        {"assets/gui/btn_artefacts", "#MENU_ITEMS", &GameGui::onArtefactsClick},
        {"assets/gui/diary_icon_in_game", "#MENU_DIARY", &GameGui::onDiaryClick},
    };
    double x = MINIMAL_X;
    for (const auto& e : entries) {
        auto handler = e.handler;
        auto b = PictureFallback::button(e.image, x, BUTTON_Y, [this, handler] { (this->*handler)(); });
        b->setHint(e.caption);
        offsetButtons.push_back(b);
        // Keyed by file name, such as "btn_map", so updateUI can look for a themed image of the
        // same name.
        appearanceChangers[platform::core::PathText::fileName(e.image)] = b;
        full.push_back(b);
        fullBtn.push_back(b->button);
        x += BUTTON_STEP;
    }
    // The diary button is the last row. It stays hidden, disabled and out of navigation until
    // showDiary.
    diary = offsetButtons.back();
    diary->visible = false;
    diary->button->linkable = false;
    diary->button->enabled = false;

    // The strip sits one step right of the first button, next to the inventory button;
    // updateUIState keeps that offset.
    inventoryEnt = std::make_shared<EngineEntity>(MINIMAL_X + BUTTON_STEP, BUTTON_Y, inventory);

    // The inactive entries set here are replaced at the end of the constructor by updateUIState.
    // Inventory mode shows only the inventory button and the strip, and hidden mode shows nothing.
    guiSets[GuiMode::GActive] = full;
    guiButtons[GuiMode::GActive] = fullBtn;
    guiSets[GuiMode::GInactive] = minimal;
    guiButtons[GuiMode::GInactive] = minimalBtn;
    guiSets[GuiMode::GInventory] = {offsetButtons[0], inventoryEnt};
    guiButtons[GuiMode::GInventory] = {offsetButtons[0]->button};
    guiSets[GuiMode::GHidden] = {};
    guiButtons[GuiMode::GHidden] = {};

    noticeText = std::make_shared<render::BlitText>("announce", 0, 0, 9, 2);
    noticeLeft = PictureFallback::stamp("assets/gui/notice_left.png");
    noticeRight = PictureFallback::stamp("assets/gui/notice_right.png");
    noticeCenter = PictureFallback::stamp("assets/gui/notice_center.png", 9, 0);
    noticeGraphic_ = std::make_shared<ExtGraphiclist>(ExtGraphiclist::GraphicArray{noticeLeft, noticeRight, noticeCenter, noticeText});
    noticeGraphic_->scrollX = 0;
    noticeGraphic_->scrollY = 0;
    noticeEnt = std::make_shared<EngineEntity>(0, 0, noticeGraphic_);

    noticeButton = std::make_shared<components::SimpleBox>(0, 0, 0, 0);
    noticeButton->onClick.add([this] { onNoticeClick(); });

    // A persistent tween on noticeGraphic_, so the banner slides inside noticeEnt and its y is
    // measured from the entity.
    noticeMotion = std::make_shared<scenes::motions::PositionTween>(
        platform::engine::EngineTween::Listener::bind(this, &GameGui::onNoticeAnimatedStep), platform::engine::TweenMode::Persist);
    noticeMotion->target = noticeGraphic_;
    noticeEnt->addTween(noticeMotion, true);

    // Ends with the HUD hidden, in GHidden.
    updateUIState();
}

void GameGui::setMode(GuiMode mode) {
    // Stores the hovered item before any entity is removed, so link can select it again if it is
    // still listed.
    current = GuiController::i ? GuiController::i->hover : nullptr;
    // Asking for the current mode skips the add and remove but still relinks and updates the
    // toggle.
    if (mode != guiMode) {
        if (mode == GuiMode::GActive) updateInventory();
        disableMode(guiMode);
        guiMode = mode;
        if (game) {
            for (const auto& e : guiSets[mode]) game->add(e);
            if (GuiServices::minimalUI()) game->add(superbuttonEnt);
            // Applies the scene's lists at once, so the new buttons exist before link runs.
            game->updateLists(true);
        }
    }
    link();
    superbutton->set_toggled(mode != GuiMode::GInactive);
}

void GameGui::disableMode(GuiMode mode) {
    if (!game) return;
    for (const auto& e : guiSets[mode]) game->remove(e);
    // The toggle button is removed only when it is in a scene, since it is added only in the
    // minimal UI.
    if (superbuttonEnt->get_scene()) game->remove(superbuttonEnt);
    game->updateLists(true);
}

void GameGui::updateUIState() {
    double offset = GuiServices::minimalUI() ? MINIMAL_X : FULL_X;
    // The old mode's entities are removed while guiMode still names that mode.
    disableMode(guiMode);
    if (GuiServices::minimalUI()) {
        guiSets[GuiMode::GInactive] = minimal;
        guiButtons[GuiMode::GInactive] = minimalBtn;
    } else {
        guiSets[GuiMode::GInactive] = full;
        guiButtons[GuiMode::GInactive] = fullBtn;
    }
    // Lays the row out from the chosen start. With the minimal UI, button k sits at MINIMAL_X + k
    // * BUTTON_STEP, and the strip sits one step right of the start.
    inventoryEnt->set_x(offset + BUTTON_STEP);
    for (const auto& b : offsetButtons) {
        b->set_x(offset);
        b->updateHitbox();
        offset += BUTTON_STEP;
    }
    // Setting guiMode first makes setMode see no change, so nothing is added back; it only relinks
    // and sets the toggle. The HUD stays hidden until another mode is chosen.
    guiMode = GuiMode::GHidden;
    setMode(GuiMode::GHidden);
}

void GameGui::link() {
    // Navigation is rebuilt only while the game scene is the engine's current scene.
    if (!game || currentScene() != game) return;
    ISelectable* cur = current;
    GuiLinker::begin();
    ISelectable* first = nullptr;
    ISelectable* chosen = nullptr;
    for (const auto& b : guiButtons[guiMode]) {
        // Disabled buttons, such as the hidden diary button, are left out of navigation. The
        // previously hovered button wins, otherwise the first enabled one.
        if (!b->enabled) continue;
        if (!first) first = b.get();
        if (b.get() == cur) chosen = b.get();
        GuiLinker::buttons->push_back(b);
    }
    if (GuiServices::minimalUI()) GuiLinker::buttons->push_back(superbutton->button);
    GuiLinker::end();
    auto* controller = GuiController::i;
    if (!controller) return;
    if (guiMode != GuiMode::GInactive) {
        controller->deselectable = false;
        controller->canAutochangeMode = true;
        controller->select(chosen ? chosen : first);
    } else {
        controller->activateMouseMode();
        controller->deselectable = true;
        controller->canAutochangeMode = false;
        controller->reset();
    }
}

void GameGui::onGuiToggle() {
    if (game && game->cutsceneLock) return;
    // From any mode but GInactive this goes to GInactive; only GInactive goes to GActive.
    setMode(guiMode == GuiMode::GInactive ? GuiMode::GActive : GuiMode::GInactive);
}

void GameGui::onInventoryClick() {
    if (game && game->cutsceneLock) return;
    // Each click toggles between the inventory and the full menu; the strip is refreshed before it
    // opens.
    if (guiMode == GuiMode::GInventory) {
        setMode(GuiMode::GActive);
    } else {
        updateInventory();
        setMode(GuiMode::GInventory);
    }
}

void GameGui::onMapClick() {
    if (game && game->cutsceneLock) return;
    openScene(scenes::MapMenu::i);
}

void GameGui::onRestartClick() {
    if (game && game->cutsceneLock) return;
    if (game) game->onRestartClick();
}

void GameGui::onSettingsClick() {
    if (game && game->cutsceneLock) return;
    openScene(scenes::OptionsMenu::i);
}

void GameGui::onArtefactsClick() {
    if (game && game->cutsceneLock) return;
    openScene(Scenes::artefacts);
}

void GameGui::onDiaryClick() {
    if (game && game->cutsceneLock) return;
    openScene(Scenes::diary);
}

void GameGui::updateInventory() {
    while (inventory->_count > 1) inventory->removeAt(1);
    const auto& manager = Progress::inventory;
    if (!manager) return;
    // The slot comes from the item's index, so null items and items without a picture leave empty
    // gaps. For example, item 3 lands at x = 3 * SLOT_STEP.
    for (int i = 0; i < static_cast<int>(manager->items.size()); ++i) {
        const auto& item = manager->items[i];
        if (!item) continue;
        std::shared_ptr<render::SizedGraphic> picture;
        if (item->kind() == utils::structs::InventoryItem::Kind::TKey) {
            picture = PictureFallback::stamp("assets/objects/key.png");
        } else if (auto record = item->record(); record && record->display) {
            picture = utils::ImageUtil::stampCopy(*record->display);
        }
        if (!picture) continue;
        picture->centerRelatively(14, 14, SLOT_STEP * i, 0);
        inventory->add(picture);
    }
}

void GameGui::updateUI(const std::string& path) {
    themeFolder = path;
    for (const auto& [key, button] : appearanceChangers) {
        const std::string p = platform::core::PathText::join(path, key);
        // Swaps a button's art only when the theme holds a .png of the same name; otherwise the
        // current art stays.
        if (platform::display::AssetAccess::instance().exists(p + ".png")) button->updateAsset(p);
    }
}

void GameGui::showDiary() {
    diary->visible = true;
    diary->button->enabled = true;
    diary->button->linkable = true;
    // The alert sprite on the toggle button shows and hides together with the diary button.
    // Relinking then adds the button to navigation or drops it.
    superbuttonAlert->visible = true;
    link();
}

void GameGui::hideDiary() {
    diary->visible = false;
    diary->button->enabled = false;
    diary->button->linkable = false;
    superbuttonAlert->visible = false;
    link();
}

bool GameGui::noticeShown() const { return noticeOn_; }

void GameGui::showNotice(const std::string& text, platform::core::Callback<> handler, std::optional<std::string> sfx) {
    // While a notice is up, the new one waits in the queues with its sound and handler.
    if (noticeShown()) {
        noticeQueueSfx.push_back(std::move(sfx));
        noticeQueue.push_back(text);
        noticeQueueHandlers.push_back(std::move(handler));
        return;
    }
    noticeTextRaw = text;
    noticeText->set_text(text);
    const int w = noticeText->width;
    // The centre strip is clipped to the text width, and the right cap goes at the text's end.
    noticeCenter->setClip(0, 0, w, -1);
    noticeRight->x = noticeText->x + w;
    // Centres the banner. For example, a width of 320, caps 9 wide and text 100 wide give x = (320
    // - 18 - 100) / 2 = 101.
    noticeEnt->set_x((platform::engine::EngineGlobals::width - 2 * noticeLeft->width - w) * 0.5);
    // Slides the banner from just above the top edge, at -4 minus its height, down to NOTICE_Y.
    noticeMotion->setMotion(0, -4 - noticeCenter->height, 0, NOTICE_Y, NOTICE_SLIDE, &Util::easeBackOut);
    if (game) game->add(noticeEnt);
    noticeOn_ = true;
    // A handler from the previous notice is dropped first. Only a notice with a handler gets a
    // click area, which reaches 10 pixels past the banner on each side.
    noticeHandler = nullptr;
    if (handler) {
        noticeHandler = std::move(handler);
        const double x = noticeEnt->get_x();
        noticeButton->setRect(x - 10, 21, w + 2 * noticeLeft->width + 20, 46);
        noticeButton->show();
    }
    if (sfx) GuiServices::playCachedSfx(*sfx);
    // The banner joins the scene at its next list update. Applying the lists here would also
    // apply removals that other objects queued in the middle of their own step (a notice may
    // come from an achievement unlocked mid-step), and such an object could then step on after
    // leaving the scene.
}

void GameGui::onNoticeAnimated() {
    // A banner below 0 has just slid in; it is sent back up after NOTICE_STAND. A banner back
    // above has finished and is removed.
    if (noticeGraphic_->y > 0) {
        noticeMotion->setMotion(0, noticeGraphic_->y, 0, -4 - noticeCenter->height, NOTICE_SLIDE, &Util::easeBackOut);
        noticeMotion->delay = NOTICE_STAND;
    } else {
        removeNotice();
    }
}

void GameGui::removeNotice() {
    // Stops the tween, so a banner removed early does not keep moving or fire its step again.
    noticeMotion->active = false;
    noticeMotion->delay = 0;
    if (auto* scene = noticeEnt->get_scene())
        scene->remove(noticeEnt);
    else if (game && noticeOn_)
        game->remove(noticeEnt);  // cancels an addition still waiting for the list update
    noticeOn_ = false;
    noticeButton->hide();
    noticeHandler = nullptr;
    // The next queued notice is tried on the next tick, not from inside this call.
    if (!noticeQueue.empty()) Main::next(Main::Callback::bind(this, &GameGui::checkNoticeQueue));
}

void GameGui::checkNoticeQueue() {
    if (noticeQueue.empty()) return;
    // Waits one tick at a time while another scene is current, so queued notices appear once play
    // returns to the game scene.
    if (!scenes::GameScene::i || currentScene() != scenes::GameScene::i.get()) {
        Main::next(Main::Callback::bind(this, &GameGui::checkNoticeQueue));
        return;
    }
    // A notice came up meanwhile: its removal queues the next check.
    if (noticeShown()) return;
    const std::string text = noticeQueue.front();
    noticeQueue.erase(noticeQueue.begin());
    auto handler = noticeQueueHandlers.front();
    noticeQueueHandlers.erase(noticeQueueHandlers.begin());
    auto sfx = noticeQueueSfx.front();
    noticeQueueSfx.erase(noticeQueueSfx.begin());
    showNotice(text, handler, sfx);
}

void GameGui::onNoticeClick() {
    // A copy is taken because removeNotice clears noticeHandler. A notice raised inside the
    // handler is queued, since this one is still up.
    const auto handler = noticeHandler;
    if (handler) handler();
    removeNotice();
}

void GameGui::useNotice(bool use) {
    // Does nothing when no notice is up. Using a notice runs its handler like a click, and not
    // using it only dismisses it.
    if (!noticeShown()) return;
    if (use)
        onNoticeClick();
    else
        removeNotice();
}

}  // namespace gui
