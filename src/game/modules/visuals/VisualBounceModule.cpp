/*
 * Registers the bounce module's clock, offset and target for scripts, and each frame turns the
 * clock into a one-pixel step.
 */
#include "game/modules/visuals/VisualBounceModule.hpp"

#include <cmath>

#include "game/objects/ModularEntity.hpp"
#include "platform/core/RandomSource.hpp"
#include "platform/engine/EngineGlobals.hpp"

PM_REGISTER_CLASS(modules::visuals::VisualBounceModule, "modules.visuals.VisualBounceModule", modules::Module) {
    using T = modules::visuals::VisualBounceModule;
    c.field("_t", &T::_t);
    c.field("offset", &T::offset);
    c.field("target", &T::target);
    c.method("randomizeT", &T::randomizeT);
}

namespace modules::visuals {

void VisualBounceModule::randomizeT() { _t = platform::core::RandomSource::random() * 10; }

void VisualBounceModule::update() {
    Module::update();
    _t += platform::engine::EngineGlobals::elapsed;
    // Remainder taken towards negative infinity, so a clock set below 0 keeps the same wave.
    const double d = 2 * _t - 2 * std::floor(_t);
    // tri is a triangle wave of period 1 s in [0, 1], so step is -1, 0 or 1; for example, _t = 0.3
    // gives d = 0.6, tri = 0.6 and step = floor(0.7) = 0.
    const double tri = d <= 1 ? d : 2 - d;
    const double step = std::floor(2 * tri - 1 + 0.5);
    platform::engine::EngineGraphic* graphic = target ? target.get() : nullptr;
    // With no target, the entity's own graphic is bobbed; with neither, the frame only advances
    // the clock.
    if (!graphic && parent) graphic = parent->get_graphic().get();
    if (graphic) graphic->y = offset + step;
}

}  // namespace modules::visuals
