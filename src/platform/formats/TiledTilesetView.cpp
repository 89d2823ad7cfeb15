/*
 * Registers TiledTilesetView's members read by name. Optional fields read as null when the reader
 * left them absent, while spacing and margin always have values. Properties become a view and the
 * image becomes a view or null, each sharing ownership with the tileset pointer. The tile offset,
 * terrain types and per-tile data are not registered.
 */
#include "platform/formats/TiledTilesetView.hpp"

#include "platform/formats/TiledImageView.hpp"
#include "platform/formats/TiledPropertiesView.hpp"
#include "platform/formats/TiledViewValues.hpp"

PM_REGISTER_CLASS(platform::formats::TiledTilesetView, "platform.formats.TiledTilesetView", platform::core::Object) {
    using T = platform::formats::TiledTilesetView;
    using namespace platform::formats;
    using platform::core::Value;
    c.property("firstGID", [](T& v) { return tiledOptionalValue(v.tileset->firstGID); });
    c.property("source", [](T& v) { return tiledOptionalValue(v.tileset->source); });
    c.property("name", [](T& v) { return tiledOptionalValue(v.tileset->name); });
    c.property("tileWidth", [](T& v) { return tiledOptionalValue(v.tileset->tileWidth); });
    c.property("tileHeight", [](T& v) { return tiledOptionalValue(v.tileset->tileHeight); });
    c.property("spacing", [](T& v) { return Value(v.tileset->spacing); });
    c.property("margin", [](T& v) { return Value(v.tileset->margin); });
    c.property("tileCount", [](T& v) { return tiledOptionalValue(v.tileset->tileCount); });
    c.property("columns", [](T& v) { return tiledOptionalValue(v.tileset->columns); });
    // A new properties view is made on every read, so two reads give distinct objects over the
    // same map.
    c.property("properties", [](T& v) {
        return Value(std::make_shared<TiledPropertiesView>(tiledMember(v.tileset, &TiledTileset::properties)));
    });
    c.property("image", [](T& v) { return tiledOptionalView<TiledImageView>(v.tileset, &TiledTileset::image); });
}
