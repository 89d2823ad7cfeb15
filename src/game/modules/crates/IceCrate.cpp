/*
 * Builds the ice crate on the crate base: all three pusher kinds, two pictures chosen by gravity
 * direction and the "crate_ice" type name.
 */
#include "game/modules/crates/IceCrate.hpp"

#include "game/modules/LevelObjectUtil.hpp"
#include "game/modules/base/GravityModule.hpp"
#include "game/modules/base/PushableModule.hpp"
#include "game/modules/base/SolidModule.hpp"
#include "game/modules/visuals/RenderModule.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/utils/ImageUtil.hpp"

PM_REGISTER_CLASS(modules::crates::IceCrate, "modules.crates.IceCrate", modules::crates::CrateBase) {
    using T = modules::crates::IceCrate;
    c.checkedWrites();
    c.requiredField("up", &T::up);
    c.requiredField("down", &T::down);
    c.method("updateGraphic", &T::updateGraphic);
}

namespace modules::crates {

void IceCrate::init() {
    CrateBase::init();
    // Kinds as listed on PushableModule: 1 the walking hero, 2 the hook, 4 a rocket's blast.
    for (int kind : {1, 2, 4}) push->pushableBy.push_back(kind);
    up = utils::ImageUtil::stamp("assets/objects/crate_ice_up.png");
    draw->add("up", up);
    down = utils::ImageUtil::stamp("assets/objects/crate_ice_dn.png");
    draw->add("down", down);
    solid->types().push_back("crate_ice");
    push->grav->onGravityReverse.add(LevelObjectUtil::guarded(this, &IceCrate::updateGraphic));
}

void IceCrate::updateGraphic(bool reversed) {
    // down is set from up, so exactly one of the two layers shows after any gravity change.
    up->visible = reversed;
    down->visible = !up->visible;
}

}  // namespace modules::crates
