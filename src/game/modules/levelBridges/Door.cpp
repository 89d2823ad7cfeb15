#include "game/modules/levelBridges/Door.hpp"

#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/scenes/GameScene.hpp"

PM_REGISTER_CLASS(modules::levelBridges::Door, "modules.levelBridges.Door", modules::Module) {
    using T = modules::levelBridges::Door;
    // A missing direction leaves the door on the right edge, where any value but Left puts it.
    c.constructor([](const platform::core::Arguments& a) {
        return std::make_shared<T>(a.get<utils::structs::Direction>(0, utils::structs::Direction::Right),
                                   a.get<bool>(1, true));
    });
    c.field("opened", &T::opened);
    c.field("dir", &T::dir);
    c.readonlyField("grid", &T::grid);
    c.field("ignoreNext", &T::ignoreNext);
    c.method("ignore", &T::ignore);
    c.method("deignore", &T::deignore);
    c.method("onContact", &T::onContact);
    c.method("onContactEnd", &T::onContactEnd);
}

namespace modules::levelBridges {

Door::Door(utils::structs::Direction dir, bool opened) : opened(opened), dir(dir) {}

namespace {
using Contact = platform::core::Callback<const std::shared_ptr<objects::ModularEntity>&>;
}

Door::~Door() {
    if (!grid) return;
    grid->onContacted.remove(Contact::bind(this, &Door::onContact));
    grid->onContactEnd.remove(Contact::bind(this, &Door::onContactEnd));
}

void Door::init() {
    Module::init();
    grid = request<base::GridModule>();
    grid->onContacted.add(Contact::bind(this, &Door::onContact));
    grid->onContactEnd.add(Contact::bind(this, &Door::onContactEnd));
}

void Door::onContact(const std::shared_ptr<objects::ModularEntity>& other) {
    if (ignoreNext || !opened || !parent || !other || !other->hasFast<PlayerModule>()) return;
    std::shared_ptr<scenes::GameScene> game = parent->game.lock();
    if (!game) game = scenes::GameScene::i;
    if (!game || game->cutsceneLock) return;
    // The room change drops this room's objects, this door among them: it stays alive until
    // the contact is handled.
    const auto keep = parent->self();
    if (dir == utils::structs::Direction::Left)
        game->transitLeft();
    else
        game->transitRight();
}

void Door::onContactEnd(const std::shared_ptr<objects::ModularEntity>& other) {
    if (other && other->hasFast<PlayerModule>()) ignoreNext = false;
}

}  // namespace modules::levelBridges
