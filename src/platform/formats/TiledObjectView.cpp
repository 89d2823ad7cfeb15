/*
 * Registers TiledObjectKind as a script enum and registers TiledObjectView's members read by name.
 * Required fields convert directly, while width, height, rotation and visible read as null when
 * absent. The points of polygons and polylines are not registered, so their outlines cannot be
 * read by name.
 */
#include "platform/formats/TiledObjectView.hpp"

#include "platform/formats/TiledPropertiesView.hpp"
#include "platform/formats/TiledViewValues.hpp"

// The names are listed in the same order as the TiledObjectKind enumerators.
PM_REGISTER_ENUM(platform::formats::TiledObjectKind, "platform.formats.TiledObjectKind", "Rectangle", "Tile", "Ellipse",
                 "Point", "Polygon", "Polyline", "Text")

PM_REGISTER_CLASS(platform::formats::TiledObjectView, "platform.formats.TiledObjectView", platform::core::Object) {
    using T = platform::formats::TiledObjectView;
    using namespace platform::formats;
    using platform::core::Value;
    using platform::core::ValueConvert;
    c.property("id", [](T& v) { return Value(v.object->id); });
    c.property("name", [](T& v) { return Value(v.object->name); });
    c.property("type", [](T& v) { return Value(v.object->type); });
    c.property("x", [](T& v) { return Value(v.object->x); });
    c.property("y", [](T& v) { return Value(v.object->y); });
    c.property("width", [](T& v) { return tiledOptionalValue(v.object->width); });
    c.property("height", [](T& v) { return tiledOptionalValue(v.object->height); });
    c.property("rotation", [](T& v) { return tiledOptionalValue(v.object->rotation); });
    c.property("visible", [](T& v) { return tiledOptionalValue(v.object->visible); });
    c.property("objectType", [](T& v) { return ValueConvert<TiledObjectKind>::to(v.object->objectType); });
    c.property("gid", [](T& v) { return Value(v.object->gid); });
    c.property("flippedHorizontally", [](T& v) { return Value(v.object->flippedHorizontally); });
    c.property("flippedVertically", [](T& v) { return Value(v.object->flippedVertically); });
    // The properties member is always a view, even for an object with no property table.
    // hasProperties() is not consulted, so both cases read as an empty view.
    c.property("properties", [](T& v) {
        return Value(std::make_shared<TiledPropertiesView>(tiledMember(v.object, &TiledObject::properties)));
    });
}
