#include "game/modules/crates/WoodenCrate.hpp"

#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/PushableModule.hpp"
#include "game/modules/base/SolidModule.hpp"

PM_REGISTER_CLASS(modules::crates::WoodenCrate, "modules.crates.WoodenCrate", modules::Module) {
    using T = modules::crates::WoodenCrate;
    c.readonlyField("grid", &T::grid);
    c.readonlyField("solid", &T::solid);
    c.readonlyField("push", &T::push);
}

namespace modules::crates {

WoodenCrate::WoodenCrate() { active = false; }

void WoodenCrate::init() {
    Module::init();
    grid = request<base::GridModule>();
    solid = request<base::SolidModule>();
    solid->types().push_back("crate");
    solid->types().push_back("climb_blocker");
    push = request<base::PushableModule>();
    push->pushableBy.push_back(1);
    push->pushableBy.push_back(2);
    solid->types().push_back("crate_wood");
}

}  // namespace modules::crates
