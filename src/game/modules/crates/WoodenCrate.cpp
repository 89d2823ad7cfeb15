/*
 * Builds the wooden crate on the crate base: its picture, pusher kinds 1 and 2 (walking hero and
 * hook) and the "crate_wood" type name.
 */
#include "game/modules/crates/WoodenCrate.hpp"

#include "game/modules/base/PushableModule.hpp"
#include "game/modules/base/SolidModule.hpp"
#include "game/modules/visuals/RenderModule.hpp"
#include "game/utils/ImageUtil.hpp"

PM_REGISTER_CLASS(modules::crates::WoodenCrate, "modules.crates.WoodenCrate", modules::crates::CrateBase) {}

namespace modules::crates {

void WoodenCrate::init() {
    CrateBase::init();
    draw->add("img", utils::ImageUtil::stamp("assets/objects/crate.png"));
    push->pushableBy.push_back(1);
    push->pushableBy.push_back(2);
    solid->types().push_back("crate_wood");
}

}  // namespace modules::crates
