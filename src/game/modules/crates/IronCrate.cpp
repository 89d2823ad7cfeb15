/*
 * Builds the iron crate on the crate base: one picture, the "crate_iron" type name, pusher kind 4
 * only and a sound at the end of each fall.
 */
#include "game/modules/crates/IronCrate.hpp"

#include "game/modules/LevelObjectUtil.hpp"
#include "game/modules/base/GravityModule.hpp"
#include "game/modules/base/PushableModule.hpp"
#include "game/modules/base/SolidModule.hpp"
#include "game/modules/visuals/RenderModule.hpp"
#include "game/utils/ImageUtil.hpp"

PM_REGISTER_CLASS(modules::crates::IronCrate, "modules.crates.IronCrate", modules::crates::CrateBase) {
    using T = modules::crates::IronCrate;
    c.checkedWrites();
    c.method("onFallEnd", &T::onFallEnd);
}

namespace modules::crates {

void IronCrate::init() {
    CrateBase::init();
    draw->add("img", utils::ImageUtil::stamp("assets/objects/crate_iron.png"));
    solid->types().push_back("crate_iron");
    // Only rocket blasts (kind 4) may move it; the hero's walk and hook cannot.
    push->pushableBy.push_back(4);
    push->grav->onFallEnd.add(LevelObjectUtil::guarded(this, &IronCrate::onFallEnd));
}

void IronCrate::onFallEnd() { LevelObjectUtil::playCached("iron_fall"); }

}  // namespace modules::crates
