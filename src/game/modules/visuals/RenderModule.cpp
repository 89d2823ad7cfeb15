/*
 * Keeps an entity's named graphics and draws them. add and remove keep the name map, the ordered
 * graphics vector and the draw list in step, init installs the draw list as the entity's graphic,
 * and render adds the horizontally wrapped copy. save and load write each held layer's own state
 * in name order, so load only works against an entity built with the same layers.
 */
#include "game/modules/visuals/RenderModule.hpp"

#include <algorithm>

#include "game/Util.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/utils/ImageUtil.hpp"
#include "platform/core/NumberText.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineScene.hpp"

using platform::core::Arguments;
using platform::core::ByteBuffer;
using platform::core::Value;

PM_REGISTER_CLASS(modules::visuals::RenderModule, "modules.visuals.RenderModule", modules::Module) {
    using T = modules::visuals::RenderModule;
    c.readonlyField("list", &T::list);
    c.readonlyField("names", &T::names);
    c.readonlyList("graphics", &T::graphics);
    c.property("_point", &T::get__point);
    c.field("mirror_h", &T::mirror_h);
    c.field("mirror_v", &T::mirror_v);
    c.method("add", [](T& self, const Arguments& a) -> Value {
        self.add(a.get<std::string>(0), a[1].as<render::SizedGraphic>());
        return {};
    });
    // Returns whether the name was held.
    c.method("remove", [](T& self, const Arguments& a) -> Value { return self.remove(a.get<std::string>(0)); });
    c.method("get", [](T& self, const Arguments& a) -> Value { return self.get(a.get<std::string>(0)); });
    c.method("getImage", [](T& self, const Arguments& a) -> Value { return self.getImage(a.get<std::string>(0)); });
    c.method("getSprite", [](T& self, const Arguments& a) -> Value { return self.getSprite(a.get<std::string>(0)); });
    c.method("getStamp", [](T& self, const Arguments& a) -> Value { return self.getStamp(a.get<std::string>(0)); });
}

namespace modules::visuals {

namespace {

/// An optional whole-pixel offset of the property table; a text without a number gives 0.
void readOffset(const PropertyTable& properties, const char* key, double& into) {
    auto it = properties.find(key);
    // A missing key leaves the offset as it was; "12" gives 12, and a text that is not a whole
    // number gives 0.
    if (it != properties.end()) into = platform::core::NumberText::parseInt(it->second).value_or(0);
}

}  // namespace

RenderModule::RenderModule()
    : list(std::make_shared<render::ExtGraphiclist>()), names(std::make_shared<platform::core::TextKeyMap>()) {
    active = false;
    visible = true;
}

void RenderModule::init() {
    Module::init();
    if (parent) parent->set_graphic(list);
}

void RenderModule::loadProperties(const PropertyTable& properties) {
    Module::loadProperties(properties);
    readOffset(properties, "draw_list_x", list->x);
    readOffset(properties, "draw_list_y", list->y);
}

void RenderModule::add(const std::string& name, const GraphicRef& graphic) {
    if (!graphic) return;
    // Replacing a name only rebinds the map: the graphic it held before stays in graphics and in
    // the draw list.
    names->set(name, Value(graphic));
    graphics.push_back(graphic);
    list->add(graphic);
}

bool RenderModule::remove(std::string_view name) {
    if (!names->has(name)) return false;
    // The graphic is fetched before the name goes, because get reads it through the map.
    const GraphicRef graphic = get(name);
    names->remove(name);
    auto it = std::find(graphics.begin(), graphics.end(), graphic);
    if (it != graphics.end()) graphics.erase(it);
    if (graphic) list->remove(graphic);
    return true;
}

RenderModule::GraphicRef RenderModule::get(std::string_view name) const {
    return names->get(name).as<render::SizedGraphic>();
}

std::shared_ptr<render::ExtImage> RenderModule::getImage(std::string_view name) const {
    return std::dynamic_pointer_cast<render::ExtImage>(get(name));
}

std::shared_ptr<render::ExtSprite> RenderModule::getSprite(std::string_view name) const {
    return std::dynamic_pointer_cast<render::ExtSprite>(get(name));
}

std::shared_ptr<render::ExtStamp> RenderModule::getStamp(std::string_view name) const {
    return std::dynamic_pointer_cast<render::ExtStamp>(get(name));
}

void RenderModule::render() {
    Module::render();
    if (!parent) return;
    const double x = parent->get_x();
    const double y = parent->get_y();
    // shouldMirror decides from the list, the entity's position and both mirror flags whether a
    // copy is needed, and writes the copy's position into _point.
    if (!utils::ImageUtil::shouldMirror(*list, mirror_h, mirror_v, x, y, _point)) return;
    const platform::engine::EngineScene* scene = parent->get_scene();
    // An entity that is not in a scene draws against the global camera.
    const platform::display::Point2D& camera = scene ? scene->camera : platform::engine::EngineGlobals::camera();
    list->renderAtlas(parent->get_layer(), _point, camera);
}

Value RenderModule::get__point() const {
    // A fresh object on each read, so a script that changes it leaves _point untouched.
    return Value::object({{"x", Value(_point.x)}, {"y", Value(_point.y)}});
}

void RenderModule::save(ByteBuffer& stream) {
    Module::save(stream);
    // Only entries that hold a graphic have a record (scripts can write anything into the map).
    std::vector<std::pair<std::string, GraphicRef>> layers;
    // Collected first because the count must come before the records and entries that are not
    // graphics are left out.
    for (const auto& [name, value] : names->entries()) {
        if (GraphicRef graphic = value.as<render::SizedGraphic>()) layers.emplace_back(name, std::move(graphic));
    }
    stream.writeInt(static_cast<std::int32_t>(layers.size()));
    for (const auto& [name, graphic] : layers) {
        Util::writeAlignedUTF(stream, name);
        // No length or class tag comes before the record, so the reader must already hold a
        // graphic that reads exactly these bytes.
        graphic->save(stream);
    }
    stream.writeInt(mirror_h ? 1 : 0);
    stream.writeInt(mirror_v ? 1 : 0);
}

void RenderModule::load(ByteBuffer& stream) {
    Module::load(stream);
    const std::int32_t count = stream.readInt();
    for (std::int32_t i = 0; i < count; ++i) {
        const std::string name = Util::readAlignedUTF(stream);
        const GraphicRef graphic = get(name);
        // The bytes of a layer this entity lacks have no known length: the rest cannot be read.
        if (!graphic) return;
        graphic->load(stream);
    }
    mirror_h = stream.readInt() == 1;
    mirror_v = stream.readInt() == 1;
}

}  // namespace modules::visuals
