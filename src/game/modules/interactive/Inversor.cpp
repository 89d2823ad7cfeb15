/*
 * Sets the gravity of any entity with a gravity module that touches the cell to the fixed value
 * `changeTo`. The sound only plays when the value actually changes. The constructor flag picks
 * both that value and the picture: true draws the first picture 6 pixels higher, false draws the
 * second one unshifted.
 */
#include "game/modules/interactive/Inversor.hpp"

#include "game/modules/LevelObjectUtil.hpp"
#include "game/modules/base/GravityModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/visuals/RenderModule.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/render/ExtSprite.hpp"
#include "game/utils/ImageUtil.hpp"

PM_REGISTER_CLASS(modules::interactive::Inversor, "modules.interactive.Inversor", modules::Module) {
    using T = modules::interactive::Inversor;
    c.checkedWrites();
    c.constructor([](const platform::core::Arguments& a) { return std::make_shared<T>(a.get<bool>(0, true)); });
    c.field("changeTo", &T::changeTo);
    c.requiredField("grid", &T::grid);
    c.requiredField("draw", &T::draw);
    c.method("onContact", &T::onContact);
}

namespace modules::interactive {

Inversor::Inversor(bool changeTo) : changeTo(changeTo) {}

void Inversor::init() {
    Module::init();
    grid = request<base::GridModule>();
    grid->onContacted.add(LevelObjectUtil::guarded(this, &Inversor::onContact));
    draw = request<visuals::RenderModule>();
    const auto picture = changeTo ? utils::ImageUtil::sprite("assets/objects/inversor.png", 0, -6)
                                  : utils::ImageUtil::sprite("assets/objects/inversor2.png", 0, 0);
    draw->add("main", picture);
}

void Inversor::onContact(const EntityRef& other) {
    const auto grav = other ? other->getFast<base::GravityModule>() : nullptr;
    // Entities without a gravity module are ignored, as are those whose gravity already matches.
    // With changeTo true, a hero already reversed passes through silently.
    if (!grav || grav->reverseGravity == changeTo) return;
    grav->set_reverseGravity(changeTo);
    LevelObjectUtil::playCached("gravity_reverse");
}

}  // namespace modules::interactive
