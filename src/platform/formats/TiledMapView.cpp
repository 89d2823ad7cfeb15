/*
 * Registers TiledMapView's members read by name. Scalar fields are converted into values on each
 * read. Properties, tilesets and layers become views whose pointers share ownership of the map, so
 * they stay valid while any view or item survives. Orientation, render order, stagger axis and
 * stagger index are not registered, so scripts cannot read them.
 */
#include "platform/formats/TiledMapView.hpp"

#include "platform/formats/TiledLayerView.hpp"
#include "platform/formats/TiledListView.hpp"
#include "platform/formats/TiledPropertiesView.hpp"
#include "platform/formats/TiledTilesetView.hpp"
#include "platform/formats/TiledViewValues.hpp"

PM_REGISTER_CLASS(platform::formats::TiledMapView, "platform.formats.TiledMapView", platform::core::Object) {
    using T = platform::formats::TiledMapView;
    using namespace platform::formats;
    using platform::core::Value;
    c.property("version", [](T& v) { return Value(v.map->version); });
    c.property("width", [](T& v) { return Value(v.map->width); });
    c.property("height", [](T& v) { return Value(v.map->height); });
    c.property("tileWidth", [](T& v) { return Value(v.map->tileWidth); });
    c.property("tileHeight", [](T& v) { return Value(v.map->tileHeight); });
    c.property("hexSideLength", [](T& v) { return tiledOptionalValue(v.map->hexSideLength); });
    c.property("backgroundColor", [](T& v) { return Value(v.map->backgroundColor); });
    c.property("nextObjectId", [](T& v) { return Value(v.map->nextObjectId); });
    c.property("properties", [](T& v) {
        // tiledMember<TiledMap> is named explicitly because v.map points to a non-const TiledMap.
        // Part cannot be deduced from the const shared_ptr parameter, so the pointer is converted
        // instead.
        return Value(std::make_shared<TiledPropertiesView>(tiledMember<TiledMap>(v.map, &TiledMap::properties)));
    });
    c.property("tilesets", [](T& v) {
        return TiledListView::of<TiledTilesetView>("tilesets", tiledMember<TiledMap>(v.map, &TiledMap::tilesets));
    });
    c.property("layers", [](T& v) {
        return TiledListView::of<TiledLayerView>("layers", tiledMember<TiledMap>(v.map, &TiledMap::layers));
    });
}
