/*
 * Implements an entity's reported position, its layer change, graphic assignment and drawing. On
 * assignment the entity tells its graphic about itself, and on destruction it clears that link if
 * the link still points to it. Drawing goes through the scene's camera, or through the global
 * camera when the entity is in no scene.
 */
#include "platform/engine/EngineEntity.hpp"

#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineScene.hpp"

PM_REGISTER_CLASS(platform::engine::EngineEntity, "platform.engine.EngineEntity", platform::engine::EngineTweener) {
    using T = platform::engine::EngineEntity;
    c.property("x", &T::get_x, &T::set_x);
    c.property("y", &T::get_y, &T::set_y);
    c.property("layer", &T::get_layer, &T::set_layer);
    c.property("graphic", &T::get_graphic, &T::set_graphic);
    c.field("width", &T::width);
    c.field("height", &T::height);
    c.field("name", &T::name);
    c.field("type", &T::type);
    c.field("visible", &T::visible);
    c.field("active", &T::active);
    c.field("collidable", &T::collidable);
    c.field("followCamera", &T::followCamera);
    c.method("update", &T::update);
    c.method("render", &T::render);
}

namespace platform::engine {

EngineEntity::EngineEntity(double x, double y, std::shared_ptr<EngineGraphic> graphic) : x_(x), y_(y) {
    if (graphic) set_graphic(std::move(graphic));
}

EngineEntity::~EngineEntity() {
    // The graphic may outlive its entity; it must not keep pointing here.
    if (graphic_ && graphic_->_entity == this) graphic_->_entity = nullptr;
}

// With followCamera set, a stored x of 10 and a camera x of 100 report 110.
double EngineEntity::get_x() const { return followCamera ? x_ + EngineGlobals::camera().x : x_; }

double EngineEntity::get_y() const { return followCamera ? y_ + EngineGlobals::camera().y : y_; }

void EngineEntity::set_layer(int value) {
    // An unchanged layer returns early, so the scene does not move the entity to the end of its
    // layer.
    if (value == layer_) return;
    const int old = layer_;
    layer_ = value;
    // The scene gets the old layer alongside the entity, whose layer_ already holds the new value.
    if (scene_) scene_->moveLayer(*this, old);
}

void EngineEntity::set_graphic(std::shared_ptr<EngineGraphic> graphic) {
    if (graphic == graphic_) return;
    graphic_ = std::move(graphic);
    if (graphic_) graphic_->updateEntity(this);
}

void EngineEntity::render() {
    const std::shared_ptr<EngineGraphic> graphic = graphic_;  // drawing may replace the entity's graphic
    if (!graphic || !graphic->visible) return;
    // A graphic that is not relative gets (0, 0) as its point instead of the entity's position.
    const display::Point2D point = graphic->relative ? display::Point2D{get_x(), get_y()} : display::Point2D{};
    // An entity that is in no scene draws with the global camera.
    const display::Point2D& camera = scene_ ? scene_->camera : EngineGlobals::camera();
    graphic->renderAtlas(layer_, point, camera);
}

}  // namespace platform::engine
