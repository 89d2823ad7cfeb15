/*
 * Registers the graphic's flags, offsets and update method with the class system by name, and
 * defines the destructor out of line.
 */
#include "platform/engine/EngineGraphic.hpp"

PM_REGISTER_CLASS(platform::engine::EngineGraphic, "platform.engine.EngineGraphic", ::platform::core::Object) {
    using T = platform::engine::EngineGraphic;
    c.field("active", &T::active);
    c.field("visible", &T::visible);
    c.field("x", &T::x);
    c.field("y", &T::y);
    c.field("scrollX", &T::scrollX);
    c.field("scrollY", &T::scrollY);
    c.field("relative", &T::relative);
    c.field("blit", &T::blit);
    c.method("update", &T::update);
}

namespace platform::engine {

EngineGraphic::~EngineGraphic() = default;

}  // namespace platform::engine
