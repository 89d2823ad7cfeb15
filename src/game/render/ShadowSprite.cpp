/*
 * Pools snapshot records of entities: get takes one from the pool or makes one, fill copies an
 * entity's position, layer, graphic and wrap side, and clear returns it to the pool for the next
 * snapshot.
 */
#include "game/render/ShadowSprite.hpp"

#include "platform/core/Error.hpp"
#include "platform/core/FieldAccess.hpp"

PM_REGISTER_CLASS(render::ShadowSprite, "render.ShadowSprite", ::platform::core::Object) {
    using T = render::ShadowSprite;
    using platform::core::Value;
    c.field("x", &T::x);
    c.field("y", &T::y);
    c.field("layer", &T::layer);
    c.field("sprite", &T::sprite);
    c.field("mirroring", &T::mirroring);
    c.field("mirrorRight", &T::mirrorRight);
    c.method("fill", [](T& shadow, const platform::core::Arguments& a) -> Value {
        auto entity = a[0].as<platform::engine::EngineEntity>();
        if (!entity) throw platform::core::Error("ShadowSprite.fill: an entity is expected");
        shadow.fill(*entity);
        return {};
    });
    c.method("clear", &T::clear);
    c.staticMethod("get", [](const platform::core::Arguments&) -> Value { return T::get(); });
    c.staticField("pool", [] {
        // A fresh array built from the pool, so script changes to the array leave the pool
        // untouched.
        std::vector<Value> items(T::pool.begin(), T::pool.end());
        return Value::array(std::move(items));
    });
}

namespace render {

using platform::core::Value;

std::shared_ptr<ShadowSprite> ShadowSprite::get() {
    if (pool.empty()) return std::make_shared<ShadowSprite>();
    auto shadow = std::move(pool.front());
    pool.pop_front();
    return shadow;
}

bool ShadowSprite::isKindOf(const platform::core::Object& object, std::string_view className) {
    for (const platform::core::ClassInfo* cls = &object.classInfo(); cls; cls = cls->base()) {
        const std::string& name = cls->name();
        const auto dot = name.rfind('.');
        // Compares the part after the last dot, so "render.ShadowSprite" matches "ShadowSprite"; a
        // name without a dot is compared whole.
        if (std::string_view(name).substr(dot == std::string::npos ? 0 : dot + 1) == className) return true;
    }
    return false;
}

void ShadowSprite::fill(platform::engine::EngineEntity& entity) {
    x = entity.get_x();
    y = entity.get_y();
    layer = entity.get_layer();
    // Null when the entity's graphic is not a SizedGraphic.
    sprite = std::dynamic_pointer_cast<SizedGraphic>(entity.get_graphic());
    mirroring = isKindOf(entity, "MapLayer");
    if (mirroring) {
        const Value scroll = platform::core::FieldAccess::get(entity, "scroll");
        // A missing or non-numeric scroll counts as 0, which turns mirroring off; a positive
        // scroll puts the copy on the right.
        const double speed = scroll.isNumber() ? scroll.toFloat() : 0;
        if (speed == 0) {
            mirroring = false;
        } else {
            mirrorRight = speed > 0;
        }
    }
}

void ShadowSprite::clear() {
    sprite = nullptr;
    // Needs the shadow to be owned by a shared_ptr, as get provides.
    pool.push_back(std::static_pointer_cast<ShadowSprite>(shared_from_this()));
}

}  // namespace render
