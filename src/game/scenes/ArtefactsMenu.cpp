/*
 * Builds the artefacts shelf from Boot::artefacts and keeps cursor, previews and counters in step
 * with Progress. The constructor adds one entity per shown artefact at its cell and hooks each
 * cell's select and deselect events to moveCursor and hideCursor, keeping each listener with its
 * box so the destructor can remove them. begin sets visibility from the obtained flags, links the
 * reachable cells and places the cursor; moveCursor shows the preview of the artefact under it.
 */
#include "game/scenes/ArtefactsMenu.hpp"

#include "game/Boot.hpp"
#include "game/Progress.hpp"
#include "game/gui/GuiController.hpp"
#include "game/gui/GuiLinker.hpp"
#include "game/render/ExtGraphiclist.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/utils/ImageUtil.hpp"
#include "game/utils/InventoryManager.hpp"
#include "platform/engine/EngineEntity.hpp"

PM_REGISTER_CLASS(scenes::ArtefactsMenu, "scenes.ArtefactsMenu", scenes::MenuScene) {
    using T = scenes::ArtefactsMenu;
    // Scripts read the static `i` as a script value and can call hideCursor.
    c.staticField("i", [] { return platform::core::ValueConvert<std::shared_ptr<T>>::to(T::i); });
    c.method("hideCursor", &T::hideCursor);
}

namespace scenes {

ArtefactsMenu::ArtefactsMenu() {
    addGraphic(utils::ImageUtil::stamp("assets/gui/back.png"), BACKGROUND_LAYER);
    addGraphic(utils::ImageUtil::stamp("assets/gui/artefacts/preview.png", 17, 39), PREVIEW_FRAME_LAYER);
    addGraphic(utils::ImageUtil::sprite("assets/artefacts/preview/unknown.gif", 19, 41));
    menuBar = gui::MenuBar::instance();

    for (const auto& art : Boot::artefacts) {
        // A hidden artefact is not on the shelf at all: neither its picture nor its silhouette
        // is drawn, and its cell is never linked.
        if (!art || art->hidden) continue;
        if (art->hitbox) {
            platform::core::Callback<> onSelect([this, art] { moveCursor(art); });
            const auto onDeselect = platform::core::Callback<>::bind(this, &ArtefactsMenu::hideCursor);
            art->hitbox->onSelect.add(onSelect);
            art->hitbox->onDeselect.add(onDeselect);
            // Box and listener are stored as pairs because the destructor must remove exactly
            // these callbacks from these boxes.
            selectListeners_.emplace_back(art->hitbox, onSelect);
            deselectListeners_.emplace_back(art->hitbox, onDeselect);
        }
        // An artefact without a cell is still added, at 0, 0.
        const double x = art->hitbox ? art->hitbox->rect->x : 0;
        const double y = art->hitbox ? art->hitbox->rect->y : 0;
        render::ExtGraphiclist::GraphicArray pictures;
        // Picture and silhouette share one entity; begin decides which one is visible.
        if (art->display) pictures.push_back(art->display);
        if (art->shadow) pictures.push_back(art->shadow);
        add(std::make_shared<platform::engine::EngineEntity>(x, y, std::make_shared<render::ExtGraphiclist>(pictures)));
        if (art->preview) addGraphic(art->preview);
    }

    coinDisplay = std::make_shared<render::BlitText>("digits_nes", 40, 8, 27, 139);
    crystallDisplay = std::make_shared<render::BlitText>("digits_nes", 40, 8, 198, 138);
    addGraphic(coinDisplay);
    addGraphic(crystallDisplay);
    cursor = utils::ImageUtil::sprite("assets/gui/artefacts/selection.gif");
    addGraphic(cursor);
}

ArtefactsMenu::~ArtefactsMenu() {
    for (auto& [box, listener] : selectListeners_) box->onSelect.remove(listener);
    for (auto& [box, listener] : deselectListeners_) box->onDeselect.remove(listener);
}

// For example 12 coins give "cx12".
std::string ArtefactsMenu::coinText(int coins) { return "cx" + std::to_string(coins); }

std::string ArtefactsMenu::crystalText(int crystals) {
    std::string digits = std::to_string(crystals);
    // Each decimal digit is shifted down by 15 character codes before the "CX" prefix; a minus
    // sign is kept.
    for (char& c : digits)
        if (c >= '0' && c <= '9') c = static_cast<char>(c - 15);
    return "CX" + digits;
}

void ArtefactsMenu::begin() {
    // moveCursor checks this flag before its click, on top of begin passing sound as false.
    gui::GuiController::noSoundOnce = true;
    gui::GuiLinker::begin();
    menuBar->inject(this);
    menuBar->injectBack(this);

    std::shared_ptr<ArtefactInfo> firstReachable;
    std::shared_ptr<ArtefactInfo> corner;
    // Reads Progress::artefacts, so visibility follows the current game: silhouette while missing,
    // picture once obtained, and every preview hidden until the cursor lands.
    for (const auto& [name, value] : Progress::artefacts.entries()) {
        const auto art = value.as<ArtefactInfo>();
        if (!art || art->hidden) continue;
        if (art->shadow) art->shadow->visible = !art->obtained;
        if (art->display) art->display->visible = art->obtained;
        if (art->preview) art->preview->visible = false;
        // corner is the first shown record at column 0, row 0; firstReachable the first inside the
        // SHELF_SIZE square with a cell.
        if (!corner && art->x == 0 && art->y == 0) corner = art;
        if (art->x < SHELF_SIZE && art->y < SHELF_SIZE && art->hitbox) {
            if (gui::GuiLinker::buttons) gui::GuiLinker::buttons->push_back(art->hitbox);
            if (!firstReachable) firstReachable = art;
        }
    }
    // The cursor returns to the artefact of the previous visit, else to 0, 0, else to the first
    // reachable cell; with none it stays hidden.
    if (activeArt) {
        moveCursor(activeArt, false);
    } else if (corner) {
        moveCursor(corner, false);
    } else if (firstReachable) {
        // A shelf without a record at (0, 0) starts on the first cell that can be reached.
        moveCursor(firstReachable, false);
    } else {
        cursor->visible = false;
    }

    if (gui::GuiController::i) gui::GuiController::i->deselectable = false;
    gui::GuiLinker::end();
    // After linking ends, keyboard mode starts on the active artefact's cell and selects it.
    if (gui::GuiController::i && activeArt && activeArt->hitbox) {
        gui::GuiController::i->activateKeyboardMode(activeArt->hitbox.get());
        gui::GuiController::i->select(activeArt->hitbox.get());
    }

    const auto& inventory = Progress::inventory;
    // Without an inventory both counters show 0.
    coinDisplay->set_text(coinText(inventory ? inventory->coins : 0));
    crystallDisplay->set_text(crystalText(inventory ? inventory->crystalls : 0));
    MenuScene::begin();
}

void ArtefactsMenu::end() {
    if (gui::GuiController::i) gui::GuiController::i->clear();
    platform::engine::EngineScene::end();
}

void ArtefactsMenu::moveCursor(const std::shared_ptr<ArtefactInfo>& art, bool sound) {
    if (!art) return;
    // Only one preview shows at a time: the previous artefact's is hidden before the new one
    // appears.
    if (activeArt && activeArt->preview) activeArt->preview->visible = false;
    activeArt = art;
    cursor->visible = true;
    if (art->hitbox) {
        cursor->x = art->hitbox->rect->x;
        cursor->y = art->hitbox->rect->y;
    }
    // The click plays only when clicks are on, a player exists, sound is asked for and noSoundOnce
    // is not set.
    if (gui::GuiController::clicksound && !gui::GuiController::noSoundOnce && sound && gui::GuiController::playSfx)
        gui::GuiController::playSfx("click");
    if (art->preview) art->preview->visible = true;
    // Only the matching picture is made visible; the other keeps the state begin gave it.
    if (art->obtained) {
        if (art->display) art->display->visible = true;
    } else if (art->shadow) {
        art->shadow->visible = true;
    }
}

void ArtefactsMenu::hideCursor() { cursor->visible = false; }

}  // namespace scenes
