/*
 * Runs a hovering airship: a solid hull with a fixed figure of extra solid cells, a separate
 * balcony entity drawn over it and, when interactive, three helper entities for the door, the lamp
 * socket and the start control. The hero unlocks the door with the key artefact, toggles being
 * inside by touching the door, powers the ship with the lamp artefact (the engine loop starts when
 * the lamp sound ends) and launches it, which calls the game's finish, records a memo and unlocks
 * an achievement. update moves the hull, the balcony and a hero standing on the deck with the
 * hover motion. Only unlocked, powered and launched are saved; once the memo exists all three load
 * as true and the ship is built non-interactive.
 */
#include "game/modules/interactive/Airship.hpp"

#include <algorithm>
#include <cmath>

#include "game/Progress.hpp"
#include "game/Util.hpp"
#include "game/modules/LevelObjectUtil.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/ProceduralSaveState.hpp"
#include "game/modules/base/ComplexSolidModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/InteractionModule.hpp"
#include "game/modules/base/SolidModule.hpp"
#include "game/modules/visuals/InteractionVisualModule.hpp"
#include "game/modules/visuals/RenderModule.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/render/ExtSprite.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/scenes/AchievementsMenu.hpp"
#include "game/scenes/ArtefactInfo.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/motions/AlphaTween.hpp"
#include "game/utils/ImageUtil.hpp"
#include "game/utils/SoundUtil.hpp"
#include "game/utils/InventoryManager.hpp"
#include "platform/core/ByteBuffer.hpp"
#include "platform/core/Error.hpp"
#include "platform/engine/EngineCircularMotion.hpp"
#include "platform/engine/EngineSound.hpp"

PM_REGISTER_CLASS(modules::interactive::Airship, "modules.interactive.Airship", modules::Module) {
    using T = modules::interactive::Airship;
    c.checkedWrites();
    // Script construction: the one argument sets interactive, default false.
    c.constructor([](const platform::core::Arguments& a) { return std::make_shared<T>(a.get<bool>(0, false)); });
    c.requiredField("grid", &T::grid);
    c.requiredField("solid", &T::solid);
    c.requiredField("complexSolid", &T::complexSolid);
    c.requiredField("draw", &T::draw);
    c.field("interactive", &T::interactive);
    c.requiredField("deck", &T::deck);
    c.requiredField("buttonDeck", &T::buttonDeck);
    c.requiredField("activatedDeck", &T::activatedDeck);
    c.requiredField("front", &T::front);
    c.requiredField("locked", &T::locked);
    c.requiredField("balconyEnt", &T::balconyEnt);
    c.requiredField("balcony", &T::balcony);
    c.field("inDeck", &T::inDeck);
    c.field("unlocked", &T::unlocked);
    c.field("powered", &T::powered);
    c.field("launched", &T::launched);
    c.requiredField("frontMotion", &T::frontMotion);
    c.requiredField("hoverMotion", &T::hoverMotion);
    c.requiredField("doorTrigger", &T::doorTrigger);
    c.requiredField("doorEnt", &T::doorEnt);
    c.requiredField("doorKey", &T::doorKey);
    c.requiredField("keyArt", &T::keyArt);
    c.requiredField("lampArt", &T::lampArt);
    c.requiredField("lampEnt", &T::lampEnt);
    c.requiredField("lamp", &T::lamp);
    c.requiredField("activationEnt", &T::activationEnt);
    c.requiredField("activation", &T::activation);
    c.method("updateGraphics", &T::updateGraphics);
    c.method("enableInternals", &T::enableInternals);
    c.method("disableInternals", &T::disableInternals);
    c.method("onDoorTrigger", [](T& self, const platform::core::Arguments& a) -> platform::core::Value {
        self.onDoorTrigger(a.get<std::shared_ptr<objects::ModularEntity>>(0, nullptr));
        return {};
    });
    c.method("onDoorUse", &T::onDoorUse);
    c.method("onLampUse", &T::onLampUse);
    c.method("onActivate", &T::onActivate);
    c.method("onEngineStart", &T::onEngineStart);
}

namespace modules::interactive {

using utils::structs::InventoryItem;

namespace {

/// The hero's entity, when there is an in-game scene with a hero.
std::shared_ptr<objects::ModularEntity> heroEntity() {
    const auto& game = scenes::GameScene::i;
    return game ? game->playerOwner : nullptr;
}

/// The secret ending has been played: the ship has been opened, powered and launched.
bool hasFlown() {
    return std::find(Progress::memo.begin(), Progress::memo.end(), Airship::SECRET_MEMO) != Progress::memo.end();
}

}  // namespace

Airship::Airship(bool interactive)
    : interactive(interactive && !hasFlown()),
      keyArt(InventoryItem::TKey()),
      lampArt(InventoryItem::TKey()) {}

Airship::~Airship() {
    // The listeners on the extra entities hold this object weakly; taking them off keeps the
    // entities clean should anything else still hold them.
    if (doorTrigger) doorTrigger->onContacted.remove(LevelObjectUtil::guarded(this, &Airship::onDoorTrigger));
    if (doorEnt)
        if (const auto use = doorEnt->getFast<base::InteractionModule>())
            use->onAltUse.remove(LevelObjectUtil::guarded(this, &Airship::onDoorUse));
    if (lamp && lamp->use) lamp->use->onAltUse.remove(LevelObjectUtil::guarded(this, &Airship::onLampUse));
    if (activation && activation->use)
        activation->use->onAltUse.remove(LevelObjectUtil::guarded(this, &Airship::onActivate));
}

// Throws when Progress has no record of that name, so a missing artefact fails init instead of
// yielding an item.
InventoryItem Airship::artefact(const char* name) {
    const auto record = Progress::artefacts.get(name).as<scenes::ArtefactInfo>();
    if (!record) throw platform::core::Error(std::string("Airship: no artefact record \"") + name + "\"");
    return InventoryItem::TArtefact(record);
}

void Airship::init() {
    Module::init();
    grid = request<base::GridModule>();
    solid = request<base::SolidModule>();
    solid->types().push_back("ground");
    complexSolid = request<base::ComplexSolidModule>();
    // Cells relative to the solid cell: three more along the hull row to the right, then a column
    // of three above column 4.
    for (const auto& [x, y] : {std::pair{1, 0}, {2, 0}, {3, 0}, {4, -1}, {4, -2}, {4, -3}})
        complexSolid->add("main", x, y);
    // The enclosed figure, a column of three above column -1, closes the inside and is solid only
    // while the hero is in the deck (enableInternals).
    for (const auto& [x, y] : {std::pair{-1, -1}, {-1, -2}, {-1, -3}}) complexSolid->add("enclosed", x, y);
    complexSolid->disable("enclosed");

    draw = request<visuals::RenderModule>();
    deck = utils::ImageUtil::stamp("assets/airship/deck.png");
    buttonDeck = utils::ImageUtil::sprite("assets/airship/button.gif");
    activatedDeck = utils::ImageUtil::sprite("assets/airship/activated.gif");
    front = utils::ImageUtil::stamp("assets/airship/airship.png");
    locked = utils::ImageUtil::stamp("assets/airship/locked.png");
    balcony = utils::ImageUtil::stamp("assets/airship/balcony.png");
    balconyEnt = std::make_shared<objects::ModularEntity>();
    balconyEnt->request<visuals::RenderModule>()->add("balcony", balcony);
    draw->add("deck", deck);
    draw->add("buttonDeck", buttonDeck);
    draw->add("activatedDeck", activatedDeck);
    draw->add("front", front);
    draw->add("locked", locked);
    draw->mirror_h = false;
    // Sets the layers' visibility from the flags as they stand before any load.
    updateGraphics();

    // The fade tween is kept by the entity and re-aimed at each door turn; the hover motion loops.
    frontMotion = parent->addTween(std::make_shared<scenes::motions::AlphaTween>(
        platform::engine::EngineTween::Listener(), platform::engine::TweenMode::Persist));
    hoverMotion = parent->addTween(std::make_shared<platform::engine::EngineCircularMotion>(
        platform::engine::EngineTween::Listener(), platform::engine::TweenMode::Looping));
    // The hover motion's y offset is read every update to move the hull, the balcony and a hero on
    // the deck.
    hoverMotion->setMotion(0, 0, HOVER_RADIUS, 0, true, HOVER_TURN);

    // Both artefacts are looked up even for a non-interactive ship, so a missing record throws
    // either way.
    keyArt = artefact(KEY_ARTEFACT);
    lampArt = artefact(LAMP_ARTEFACT);

    // A non-interactive ship gets no helper entities; later uses of them check interactive or the
    // pointer, or run only from their listeners.
    if (!interactive) return;
    doorEnt = std::make_shared<objects::ModularEntity>();
    doorTrigger = doorEnt->request<base::GridModule>();
    doorTrigger->onContacted.add(LevelObjectUtil::guarded(this, &Airship::onDoorTrigger));
    const auto doorUse = doorEnt->request<base::InteractionModule>();
    doorUse->altUsable = true;
    doorUse->onAltUse.add(LevelObjectUtil::guarded(this, &Airship::onDoorUse));
    doorKey = doorEnt->request<visuals::InteractionVisualModule>();
    doorKey->initItem(keyArt);

    lampEnt = std::make_shared<objects::ModularEntity>();
    lamp = lampEnt->request<visuals::InteractionVisualModule>();
    lamp->initItem(lampArt);
    lamp->use->altUsable = true;
    lamp->use->onAltUse.add(LevelObjectUtil::guarded(this, &Airship::onLampUse));

    activationEnt = std::make_shared<objects::ModularEntity>();
    activation = activationEnt->request<visuals::InteractionVisualModule>();
    activation->initIcon();
    activation->use->altUsable = true;
    activation->use->onAltUse.add(LevelObjectUtil::guarded(this, &Airship::onActivate));

    const auto states = request<ProceduralSaveState>();
    states->add("lamp", lampEnt);
    states->add("door", doorEnt);
    states->add("act", activationEnt);
}

void Airship::loadProperties(const PropertyTable& properties) {
    Module::loadProperties(properties);
    // Positions are in pixels, 16 per grid cell plus fixed offsets; grid (10, 5) puts the hull at
    // x = 160 + PICTURE_X.
    const int gx = grid->rawGridX, gy = grid->rawGridY;
    parent->set_x(gx * 16 + PICTURE_X);
    parent->set_y(gy * 16 + PICTURE_Y);
    balconyEnt->set_x(gx * 16 + BALCONY_X);
    balconyEnt->set_y(gy * 16 + BALCONY_Y);
    // The hull moves one layer up and the balcony and helpers go two below that, which is one
    // below the hull's starting layer.
    parent->set_layer(parent->get_layer() + 1);
    const int inner = parent->get_layer() - 2;
    balconyEnt->set_layer(inner);
    if (!interactive) return;
    doorEnt->set_layer(inner);
    lampEnt->set_layer(inner);
    activationEnt->set_layer(inner);
    // The helpers sit on the row above the hull: the door over column gx + 3, the lamp over gx +
    // 1, the start control over gx + 2.
    doorTrigger->setGrid(gx + 3, gy - 1);
    lampEnt->getFast<base::GridModule>()->setGrid(gx + 1, gy - 1);
    activationEnt->getFast<base::GridModule>()->setGrid(gx + 2, gy - 1);
}

void Airship::entityAdded() {
    Module::entityAdded();
    auto* where = parent->get_scene();
    if (where) where->add(balconyEnt);
    // When there is a hero, the balcony takes the hero's layer.
    if (const auto hero = heroEntity()) balconyEnt->set_layer(hero->get_layer());
    front->alpha = 1.0;
    balcony->alpha = 1.0;
    if (interactive && where) {
        where->add(doorEnt);
        where->add(lampEnt);
        where->add(activationEnt);
    }
    // Every scene entry starts outside the deck: the enclosed cells and the lamp and start prompts
    // are off.
    disableInternals();
    inDeck = false;
}

void Airship::entityRemoved() {
    Module::entityRemoved();
    // Each helper that exists leaves the scene it is in; a non-interactive ship has only the
    // balcony.
    for (const auto& extra : {balconyEnt, doorEnt, lampEnt, activationEnt})
        if (extra)
            if (auto* where = extra->get_scene()) where->remove(extra);
}

void Airship::updateGraphics() {
    // Unlocked: the button deck only while powered and not launched, the plain deck until powered,
    // the activated deck once launched; locked: only the locked picture.
    if (unlocked) {
        buttonDeck->visible = powered && !launched;
        deck->visible = !powered;
        activatedDeck->visible = launched;
        front->visible = true;
        locked->visible = false;
    } else {
        buttonDeck->visible = false;
        deck->visible = false;
        activatedDeck->visible = false;
        front->visible = false;
        locked->visible = true;
    }
}

void Airship::enableInternals() {
    // The lamp prompt is offered only before powering, the start prompt only between powering and
    // launch.
    if (lamp) lamp->set_enabled(!powered);
    if (activation) activation->set_enabled(powered && !launched);
    complexSolid->enable("enclosed");
}

void Airship::disableInternals() {
    if (lamp) lamp->set_enabled(false);
    if (activation) activation->set_enabled(false);
    complexSolid->disable("enclosed");
}

void Airship::onDoorTrigger(const EntityRef& other) {
    // Each hero contact flips inDeck, so touching the door cell toggles between outside and
    // inside.
    if (!unlocked || !LevelObjectUtil::isHero(other)) return;
    inDeck = !inDeck;
    // A turn while the hull still fades continues from the alpha it has reached.
    const bool wasRunning = frontMotion->active;
    const double reached = frontMotion->get_percent();
    // Entering fades the hull out so the inside shows; leaving fades it back in.
    if (inDeck)
        frontMotion->tween(front, 1, 0, FRONT_FADE);
    else
        frontMotion->tween(front, 0, 1, FRONT_FADE);
    // The new tween runs the other way, so 1 - reached resumes at the same alpha: a fade out
    // stopped at 30% (alpha 0.7) resumes the fade in at 70%.
    if (wasRunning) frontMotion->set_percent(1 - reached);
    if (inDeck)
        enableInternals();
    else
        disableInternals();
}

void Airship::onDoorUse() {
    if (unlocked) return;
    // Only a successful useItem of the key opens the door; without an inventory the use is
    // refused.
    if (Progress::inventory && Progress::inventory->useItem(keyArt)) {
        LevelObjectUtil::playCached("door_open");
        unlocked = true;
        doorKey->set_enabled(false);
        updateGraphics();
        // Opening puts the hero inside at once, as a door contact would; with no hero entity the
        // call does nothing.
        onDoorTrigger(heroEntity());
    } else {
        LevelObjectUtil::refuse("#NEED_AIRSHIPKEY");
    }
}

void Airship::onLampUse() {
    // Only the first successful lamp use counts, and only from inside the unlocked ship.
    if (powered || !unlocked || !inDeck) return;
    if (!(Progress::inventory && Progress::inventory->useItem(lampArt))) {
        LevelObjectUtil::refuse("#NEED_LAMP");
        return;
    }
    const auto sound = Util::sfx("p3/lamp");
    // The completion handler holds the ship weakly, so a ship gone before the sound ends is not
    // touched.
    std::weak_ptr<platform::core::Object> weak = weak_from_this();
    sound->complete = [weak](platform::engine::EngineSound&) {
        if (const auto self = weak.lock()) static_cast<Airship&>(*self).onEngineStart();
    };
    sound->play();
    // The ship counts as powered at once; the engine loop waits for the lamp sound to end.
    powered = true;
    lamp->set_enabled(false);
    activation->set_enabled(true);
    updateGraphics();
    // The ship's artefact record is marked obtained when it exists; without it powering still
    // succeeds.
    if (const auto record = Progress::artefacts.get(SHIP_ARTEFACT).as<scenes::ArtefactInfo>())
        record->obtained = true;
}

void Airship::onEngineStart() {
    // The lamp's sound may end after a restart took the lamp back, or after a load already
    // restarted the loop: only a powered ship runs, and only one loop of it.
    if (!powered || (engineLoop && engineLoop->get_playing())) return;
    engineLoop = Util::sfx("p3/airship_run");
    // The loop plays as an ambient sound at the lamp's cell, one row above hull column gx + 1.
    utils::SoundUtil::addAmbient(engineLoop, ENGINE_RANGE, grid->rawGridX + 1, grid->rawGridY - 1);
}

void Airship::onActivate() {
    // Launching needs power and the hero inside, and happens once.
    if (launched || !powered || !inDeck) return;
    LevelObjectUtil::playCached("p3/airship_start");
    launched = true;
    activation->set_enabled(false);
    updateGraphics();
    if (const auto& game = scenes::GameScene::i) game->finish(true);
    // The memo is what later builds turn non-interactive and what later loads turn into a fully
    // launched ship.
    Progress::memo.push_back(SECRET_MEMO);
    scenes::AchievementsMenu::unlock(ACHIEVEMENT);
}

void Airship::update() {
    Module::update();
    const int gx = grid->rawGridX, gy = grid->rawGridY;
    // The hover offset is added to the row height and floored to whole pixels.
    const double h = hoverMotion->y;
    parent->set_y(std::floor(gy * 16 + h + PICTURE_Y));
    balconyEnt->set_y(std::floor(gy * 16 + h + BALCONY_Y));
    const auto& game = scenes::GameScene::i;
    if (game && game->player && game->player->grid && game->playerOwner) {
        const auto& hero = game->player->grid;
        // A hero on the row above the hull rides the hover offset over columns gx to gx + 3; one
        // column to the left it stays at the plain row height.
        if (hero->get_gridY() == gy - 1) {
            const int column = hero->get_gridX();
            if (column >= gx && column <= gx + 3)
                game->playerOwner->set_y(std::floor((gy - 1) * 16 + h));
            else if (column == gx - 1)
                game->playerOwner->set_y((gy - 1) * 16);
        }
    }
    // The balcony follows the hull's alpha, so it fades with the front during door turns.
    if (balcony->alpha != front->alpha) balcony->alpha = front->alpha;
}

void Airship::save(platform::core::ByteBuffer& stream) {
    Module::save(stream);
    // Three Int32 flags in this order; load reads 1 as true and any other value as false.
    stream.writeInt(unlocked ? 1 : 0);
    stream.writeInt(powered ? 1 : 0);
    stream.writeInt(launched ? 1 : 0);
}

void Airship::setPromptsHidden() {
    for (const auto& prompt : {doorKey, lamp, activation})
        if (prompt) prompt->hide();
}

void Airship::load(platform::core::ByteBuffer& stream) {
    Module::load(stream);
    // wasPowered tells whether the engine loop may already be running from before the load.
    const bool wasPowered = powered;
    unlocked = stream.readInt() == 1;
    powered = stream.readInt() == 1;
    launched = stream.readInt() == 1;
    // After the secret ending the ship stays as it flew, open, lit and started, whichever record
    // the room comes back from: the one it was left in, or the one it was built in (a restart).
    if (hasFlown()) unlocked = powered = launched = true;
    // Only a change from unpowered to powered starts the loop; onEngineStart also refuses a loop
    // already playing.
    if (powered && !wasPowered) onEngineStart();
    // Prompts are hidden and the inside closed, since every load leaves the hero outside.
    if (interactive) {
        doorKey->set_enabled(!unlocked);
        setPromptsHidden();
        disableInternals();
    }
    // Any running fade stops and both layers go opaque, matching the outside state.
    frontMotion->cancel();
    updateGraphics();
    front->alpha = 1.0;
    balcony->alpha = 1.0;
    // A load while inside returns to outside, with the hull and balcony shown again.
    if (inDeck) {
        front->visible = true;
        balcony->visible = true;
        inDeck = false;
    }
}

// Resets pass on to the three helpers, which a non-interactive ship lacks.
void Airship::onReset() {
    Module::onReset();
    if (!interactive) return;
    doorEnt->onReset();
    lampEnt->onReset();
    activationEnt->onReset();
}

}  // namespace modules::interactive
