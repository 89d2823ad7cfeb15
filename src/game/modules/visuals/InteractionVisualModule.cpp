/*
 * Shows an interaction prompt above an object while the hero stands on its cell. The picture lives
 * on renderEnt, a separate entity at layer 6 that joins and leaves the scene with the owner, and
 * sync places it at the owner before showing it. Contacts from the owner's grid module drive shown
 * and the icon's visibility, gated by autoShow and enabled. checkPlayer rebuilds that state from
 * the hero's position after a reset or a load. When the hero's movement holds no record of the
 * contact, checkPlayer watches the hero's grid directly. autoShow, shown and enabled are saved as
 * keyed fields.
 */
#include "game/modules/visuals/InteractionVisualModule.hpp"

#include <algorithm>
#include <optional>

#include "game/Main.hpp"
#include "game/modules/FieldBlockReader.hpp"
#include "game/modules/FieldBlockWriter.hpp"
#include "game/modules/LevelObjectUtil.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/MoveableModule.hpp"
#include "game/render/BlitText.hpp"
#include "game/render/ExtGraphiclist.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/render/ProgramAnimation.hpp"
#include "game/scenes/ArtefactInfo.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/utils/ImageUtil.hpp"
#include "platform/engine/EngineScene.hpp"

using platform::core::ByteBuffer;
using platform::core::Callback;

PM_REGISTER_CLASS(modules::visuals::InteractionVisualModule, "modules.visuals.InteractionVisualModule",
                  modules::Module) {
    using T = modules::visuals::InteractionVisualModule;
    using platform::core::Value;
    c.field("icon", &T::icon);
    c.readonlyList("externalModules", &T::externalModules);
    c.readonlyField("grid", &T::grid);
    c.readonlyField("draw", &T::draw);
    c.readonlyField("use", &T::use);
    c.field("isIcon", &T::isIcon);
    c.field("isItem", &T::isItem);
    c.readonlyField("renderEnt", &T::renderEnt);
    c.field("autoShow", &T::autoShow);
    c.field("shown", &T::shown);
    c.property("enabled", &T::get_enabled, &T::set_enabled);
    c.staticField("STEP_DELAY", [] { return Value(T::STEP_DELAY); });
    c.method("initGraphic", &T::initGraphic);
    c.method("initRegion", &T::initRegion);
    c.method("initIcon", &T::initIcon);
    c.method("initItem", [](T& self, const platform::core::Arguments& a) -> Value {
        const auto item = utils::structs::InventoryItem::fromValue(a[0]);
        if (item) self.initItem(*item);
        return {};
    });
    c.method("clear", &T::clear);
    c.method("show", &T::show);
    c.method("hide", &T::hide);
    c.method("sync", &T::sync);
    c.method("onContactStart", &T::onContactStart);
    c.method("onContactEnd", &T::onContactEnd);
    c.method("checkPlayer", &T::checkPlayer);
}

namespace modules::visuals {

namespace {

constexpr double STEP = InteractionVisualModule::STEP_DELAY;

// Only an entity carrying a PlayerModule counts as the hero; null does not.
bool isHero(const InteractionVisualModule::EntityRef& entity) {
    return entity && entity->hasFast<PlayerModule>();
}

}  // namespace

InteractionVisualModule::~InteractionVisualModule() {
    // The hero watch is dropped first. Then the callbacks that init added to the owner's grid are
    // removed.
    stopWatchingHero();
    if (!grid) return;
    grid->onContacted.remove(Callback<const EntityRef&>::bind(this, &InteractionVisualModule::onContactStart));
    grid->onContactEnd.remove(Callback<const EntityRef&>::bind(this, &InteractionVisualModule::onContactEnd));
}

void InteractionVisualModule::init() {
    Module::init();
    renderEnt = std::make_shared<objects::ModularEntity>();
    renderEnt->set_layer(6);
    draw = renderEnt->request<RenderModule>();
    use = request<base::InteractionModule>();
    grid = request<base::GridModule>();
    grid->onContacted.add(Callback<const EntityRef&>::bind(this, &InteractionVisualModule::onContactStart));
    grid->onContactEnd.add(Callback<const EntityRef&>::bind(this, &InteractionVisualModule::onContactEnd));
    set_enabled(true);
    shown = false;
}

void InteractionVisualModule::entityAdded() {
    Module::entityAdded();
    // renderEnt is an entity of its own, so it has to be added and removed alongside the owner.
    if (scene) scene->add(renderEnt);
}

void InteractionVisualModule::entityRemoved() {
    Module::entityRemoved();
    // No hero move reaches this module once its owner has left the scene.
    stopWatchingHero();
    if (scene) scene->remove(renderEnt);
}

void InteractionVisualModule::onReset() { checkPlayer(); }

// Fields are keyed, so load skips unknown keys and keeps current values for missing ones.
void InteractionVisualModule::save(ByteBuffer& stream) {
    Module::save(stream);
    FieldBlockWriter block(stream);
    block.writeBool(autoShowKey, autoShow);
    block.writeBool(shownKey, shown);
    block.writeBool(enabledKey, enabled);
}

void InteractionVisualModule::load(ByteBuffer& stream) {
    Module::load(stream);
    std::optional<bool> readEnabled;
    FieldBlockReader block(stream);
    while (block.next()) {
        switch (block.key()) {
            case autoShowKey: autoShow = block.readBool(); break;
            case shownKey: shown = block.readBool(); break;
            case enabledKey: readEnabled = block.readBool(); break;
            default: block.skip();
        }
    }
    // enabled goes through set_enabled so the icon's visibility follows it; if the field is
    // absent, the current value stays.
    if (readEnabled) set_enabled(*readEnabled);
    // The hero may not be in place before the whole room has loaded.
    std::weak_ptr<platform::core::Object> weak = weak_from_this();
    // The check is deferred to the next call of Main::next. If the module is gone by then, the
    // weak pointer makes it do nothing.
    Main::next(Main::Callback([weak] {
        if (auto self = weak.lock()) static_cast<InteractionVisualModule&>(*self).checkPlayer();
    }));
}

void InteractionVisualModule::initGraphic(const GraphicRef& graphic) {
    // clear reports whether the previous prompt was visible, and the new icon keeps that state.
    const bool wasVisible = clear();
    isIcon = false;
    isItem = true;
    if (!graphic) return;
    auto mark = utils::ImageUtil::stamp("assets/objects/decor_mark.png");

    auto markMotion = std::make_shared<render::ProgramAnimation>();
    markMotion->setTarget(mark);
    // The mark bobs at x 1 between y -12 and -10. Both programs total 8 STEP durations (1+1+2+1+3
    // and 2+1+2+1+2), so they stay in phase.
    markMotion->add(1, -12, STEP);
    markMotion->add(1, -11, STEP);
    markMotion->add(1, -10, 2 * STEP);
    markMotion->add(1, -11, STEP);
    markMotion->add(1, -12, 3 * STEP);

    // This centres the picture over a 16-pixel width and sets its bottom 14 pixels above the
    // origin, plus its own offsets. For example, width 10 at x 0 gives cx 3, and height 8 at y 0
    // gives y0 -22.
    const double cx = (16 - graphic->width) * 0.5 + graphic->x;
    const double y0 = -14 - graphic->height + graphic->y;
    auto pictureMotion = std::make_shared<render::ProgramAnimation>();
    pictureMotion->setTarget(graphic);
    pictureMotion->add(cx, y0, 2 * STEP);
    pictureMotion->add(cx, y0 + 1, STEP);
    pictureMotion->add(cx, y0 + 2, 2 * STEP);
    pictureMotion->add(cx, y0 + 1, STEP);
    pictureMotion->add(cx, y0, 2 * STEP);

    // Both motions are components of the owner (each ProgramAnimation has a name of its own).
    if (parent) {
        parent->add(markMotion, false, true);
        parent->add(pictureMotion, false, true);
    }
    // The motions are kept so clear can detach them from whichever entity holds them.
    externalModules = {markMotion, pictureMotion};

    // The mark is listed first, then the picture.
    icon = std::make_shared<render::ExtGraphiclist>(render::ExtGraphiclist::GraphicArray{mark, graphic});
    icon->visible = wasVisible;
    draw->add("icon", icon);
}

void InteractionVisualModule::initRegion(const std::shared_ptr<platform::engine::TextureRegion>& region) {
    initGraphic(std::make_shared<render::ExtStamp>(region));
}

void InteractionVisualModule::initItem(const utils::structs::InventoryItem& item) {
    if (item.kind() == utils::structs::InventoryItem::Kind::TKey) {
        initGraphic(utils::ImageUtil::stamp("assets/objects/key.png"));
        return;
    }
    // An artefact shows a copy of its display picture, so the record's own stamp stays where it is.
    const auto record = item.record();
    if (!record || !record->display) return;
    auto picture = utils::ImageUtil::stampCopy(*record->display);
    // The copy starts at (0, 0) because initGraphic positions it relative to those offsets.
    picture->x = 0;
    picture->y = 0;
    initGraphic(picture);
}

void InteractionVisualModule::initIcon(const GraphicRef& graphic) {
    const bool wasVisible = clear();
    isIcon = true;
    isItem = false;
    if (graphic) {
        icon = graphic;
        icon->visible = wasVisible;
        draw->add("icon", icon);
        return;
    }
    auto text = std::make_shared<render::BlitText>("main_shadowed", 0, 0);
    // Without a graphic, the icon is the text bound to "jump", or an empty text when no
    // hotkeyValue lookup is set.
    text->set_text(hotkeyValue ? hotkeyValue("jump") : std::string());
    text->x -= 1;
    text->y -= 1;
    initGraphic(text);
    // initGraphic sets isIcon to false and isItem to true, so both flags are restored afterwards.
    isIcon = true;
    isItem = false;
}

bool InteractionVisualModule::clear() {
    // With no icon to hide, a replacement icon should be visible only when the prompt is both
    // shown and enabled.
    if (!icon) return shown && enabled;
    draw->remove("icon");
    const bool wasVisible = icon->visible;
    for (const auto& motion : externalModules)
        if (motion->parent) motion->parent->remove(motion);
    externalModules.clear();
    icon = nullptr;
    return wasVisible;
}

void InteractionVisualModule::show() {
    if (!icon) return;
    // show places renderEnt and shows the icon whatever enabled and shown say.
    sync();
    icon->visible = true;
}

void InteractionVisualModule::hide() { setIconVisible(false); }

void InteractionVisualModule::sync() {
    // Without an owner, renderEnt keeps its last position.
    if (!parent) return;
    renderEnt->set_x(parent->get_x());
    renderEnt->set_y(parent->get_y());
}

bool InteractionVisualModule::set_enabled(bool value) {
    // An unchanged value touches nothing, and every path returns the value requested.
    if (value == enabled) return value;
    enabled = value;
    if (!icon) return value;
    // Disabling hides the icon at once. Enabling shows it only while a contact is active.
    if (!value) {
        icon->visible = false;
    } else if (shown) {
        sync();
        icon->visible = true;
    }
    return value;
}

void InteractionVisualModule::onContactStart(const EntityRef& other) {
    // With autoShow off, contacts are ignored. shown is still recorded while disabled, so a later
    // set_enabled(true) reveals the icon.
    if (!isHero(other) || !autoShow) return;
    shown = true;
    if (!enabled) return;
    sync();
    setIconVisible(true);
}

void InteractionVisualModule::onContactEnd(const EntityRef& other) {
    // Only a contact that set shown can end it, so a departure while autoShow was off changes
    // nothing.
    if (!isHero(other) || !shown) return;
    setIconVisible(false);
    shown = false;
}

void InteractionVisualModule::checkPlayer() {
    std::shared_ptr<objects::ModularEntity> hero;
    if (parent) {
        // The hero is the entity of the game's player module. Without an owner, a game or a
        // player, there is no hero.
        if (auto game = parent->game.lock(); game && game->player) hero = game->player->get_parent();
    }
    const auto heroGrid = hero ? hero->getFast<base::GridModule>() : nullptr;
    if (heroGrid && grid && heroGrid->get_gridX() == grid->get_gridX() && heroGrid->get_gridY() == grid->get_gridY()) {
        // The hero may stand here without his movement knowing of the contact: a loaded state
        // empties his contact list, so his next step raises no contact end for this cell. The
        // prompt then follows him off the cell itself; the owner's other components see only the
        // contacts his moves raise.
        const auto movement = hero->getFast<base::MoveableModule>();
        const bool inContact = movement && std::find(movement->triggered.begin(), movement->triggered.end(), grid) !=
                                               movement->triggered.end();
        // The watch is needed only when the movement's triggered list lacks this grid. Otherwise
        // the grid's own contact end will arrive.
        if (!inContact) watchHero(heroGrid);
        onContactStart(hero);
        return;
    }
    // If the hero is absent or on another cell, the watch is dropped, the icon is hidden and shown
    // is cleared.
    stopWatchingHero();
    setIconVisible(false);
    shown = false;
}

void InteractionVisualModule::watchHero(const std::shared_ptr<base::GridModule>& heroGrid) {
    // Only one hero grid is watched at a time, and re-watching the same grid adds no second
    // callback.
    if (watchedHero.lock() == heroGrid) return;
    stopWatchingHero();
    heroGrid->onGridPosChange.add(LevelObjectUtil::guarded(this, &InteractionVisualModule::heroMoved));
    watchedHero = heroGrid;
}

void InteractionVisualModule::stopWatchingHero() {
    if (const auto heroGrid = watchedHero.lock())
        heroGrid->onGridPosChange.remove(Callback<int, int, int, int>::bind(this, &InteractionVisualModule::heroMoved));
    watchedHero.reset();
}

void InteractionVisualModule::heroMoved(int, int, int x, int y) {
    // Only the last two arguments are compared with this cell, and a change that leaves them on it
    // keeps the contact.
    if (grid && x == grid->get_gridX() && y == grid->get_gridY()) return;
    const auto heroGrid = watchedHero.lock();
    // The watch is dropped before the contact ends, so it raises at most one end.
    stopWatchingHero();
    if (heroGrid) onContactEnd(heroGrid->get_parent());
}

void InteractionVisualModule::setIconVisible(bool value) {
    // Without an icon, visibility changes are ignored.
    if (icon) icon->visible = value;
}

}  // namespace modules::visuals
