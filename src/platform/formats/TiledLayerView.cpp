/*
 * Registers TiledLayerKind as a script enum and registers TiledLayerView's members read by name.
 * Every layer exposes all members whatever its kind, and members of another kind read as null
 * (optionals) or as empty lists. Nested parts (properties, data, objects, image and child layers)
 * become new views on each read, each sharing ownership with the layer pointer.
 */
#include "platform/formats/TiledLayerView.hpp"

#include "platform/formats/TiledDataView.hpp"
#include "platform/formats/TiledImageView.hpp"
#include "platform/formats/TiledListView.hpp"
#include "platform/formats/TiledObjectView.hpp"
#include "platform/formats/TiledPropertiesView.hpp"
#include "platform/formats/TiledViewValues.hpp"

// The names are listed in the same order as the TiledLayerKind enumerators.
PM_REGISTER_ENUM(platform::formats::TiledLayerKind, "platform.formats.TiledLayerKind", "Tile", "Object", "Image",
                 "Group")

PM_REGISTER_CLASS(platform::formats::TiledLayerView, "platform.formats.TiledLayerView", platform::core::Object) {
    using T = platform::formats::TiledLayerView;
    using namespace platform::formats;
    using platform::core::Value;
    using platform::core::ValueConvert;
    c.property("kind", [](T& v) { return ValueConvert<TiledLayerKind>::to(v.layer->kind); });
    c.property("name", [](T& v) { return Value(v.layer->name); });
    c.property("opacity", [](T& v) { return Value(v.layer->opacity); });
    c.property("visible", [](T& v) { return Value(v.layer->visible); });
    c.property("offsetX", [](T& v) { return Value(v.layer->offsetX); });
    c.property("offsetY", [](T& v) { return Value(v.layer->offsetY); });
    c.property("properties", [](T& v) {
        return Value(std::make_shared<TiledPropertiesView>(tiledMember(v.layer, &TiledLayer::properties)));
    });
    c.property("x", [](T& v) { return tiledOptionalValue(v.layer->x); });
    c.property("y", [](T& v) { return tiledOptionalValue(v.layer->y); });
    c.property("width", [](T& v) { return tiledOptionalValue(v.layer->width); });
    c.property("height", [](T& v) { return tiledOptionalValue(v.layer->height); });
    // The data is present only on tile layers; any other layer gets null rather than an empty
    // view.
    c.property("data", [](T& v) { return tiledOptionalView<TiledDataView>(v.layer, &TiledLayer::data); });
    c.property("color", [](T& v) { return tiledOptionalValue(v.layer->color); });
    c.property("drawOrder", [](T& v) { return tiledOptionalValue(v.layer->drawOrder); });
    c.property("objects", [](T& v) {
        return TiledListView::of<TiledObjectView>("objects", tiledMember(v.layer, &TiledLayer::objects));
    });
    c.property("image", [](T& v) { return tiledOptionalView<TiledImageView>(v.layer, &TiledLayer::image); });
    c.property("layers", [](T& v) {
        // Group layers nest: each child is again a TiledLayerView, so scripts can walk the layer
        // tree to any depth.
        return TiledListView::of<TiledLayerView>("layers", tiledMember(v.layer, &TiledLayer::layers));
    });
}
