/*
 * Builds a decoration's picture once from the map object's properties. When the decoration floats,
 * its entity's y is recomputed every frame from the looping bounce tween. loadProperties must
 * follow init, because it writes into draw and moves the entity. update does nothing until
 * loadProperties has created bounce.
 */
#include "game/modules/visuals/Decoration.hpp"

#include <cmath>

#include "game/objects/ModularEntity.hpp"
#include "game/utils/ImageUtil.hpp"
#include "platform/core/NumberText.hpp"

using platform::core::NumberText;
using platform::engine::EngineCircularMotion;

PM_REGISTER_CLASS(modules::visuals::Decoration, "modules.visuals.Decoration", modules::Module) {
    using T = modules::visuals::Decoration;
    c.readonlyField("grid", &T::grid);
    c.readonlyField("draw", &T::draw);
    c.readonlyField("bounce", &T::bounce);
}

namespace modules::visuals {

namespace {

const std::string* property(const PropertyTable& properties, const char* key) {
    auto it = properties.find(key);
    // A key with an empty value still counts as present. Flag properties such as "bounce" and
    // "abs" therefore act on presence alone.
    return it == properties.end() ? nullptr : &it->second;
}

/// The float of a property text; a text without a number would give NaN and reads as 0.
double offsetOf(const std::string& text) {
    const double value = NumberText::parseFloat(text);
    return std::isnan(value) ? 0 : value;
}

}  // namespace

void Decoration::init() {
    Module::init();
    grid = request<base::GridModule>();
    draw = request<RenderModule>();
    draw->mirror_h = false;
}

void Decoration::loadProperties(const PropertyTable& properties) {
    Module::loadProperties(properties);
    const std::string* texture = property(properties, "texture");
    if (!texture) return;

    // Floating needs the entity to hold the tween, so a decoration without a parent never floats.
    if (property(properties, "bounce") && parent) {
        bounce = std::make_shared<EngineCircularMotion>(EngineCircularMotion::Listener{},
                                                        platform::engine::TweenMode::Looping);
        parent->addTween(bounce);
        bounce->setMotion(0, 0, 1.1, 0, true, 5.0);
    }

    auto sprite = utils::ImageUtil::sprite(*texture);
    if (property(properties, "abs")) sprite->relative = false;
    if (const std::string* text = property(properties, "x")) {
        const double v = offsetOf(*text);
        // For a relative sprite, the entity shifts by -v and the sprite by +v, so the drawn spot
        // stays put. For example, x 4 on an entity at 32 moves the entity to 28 and draws the
        // sprite 4 to its right, at 32.
        if (sprite->relative) set_x(get_x() - v);
        sprite->x = v;
    }
    if (const std::string* text = property(properties, "y")) {
        const double v = offsetOf(*text);
        if (sprite->relative) set_y(get_y() - v);
        sprite->y = v;
    }
    if (const std::string* text = property(properties, "frame_offset"))
        sprite->player->set_frame(NumberText::parseInt(*text).value_or(0));
    draw->add("main", sprite);
}

void Decoration::update() {
    Module::update();
    if (!bounce || !parent) return;
    // The grid row is the base, not the current y, so bounce offsets never add up frame after
    // frame. For example, row 3 with a bounce y of -0.6 gives floor(47.4) = 47.
    parent->set_y(std::floor(16.0 * grid->get_gridY() + bounce->y));
}

}  // namespace modules::visuals
