/*
 * Registers TiledImageView's members read by name; each getter reads the shared TiledImage on
 * every access, and optional fields read as null when the reader left them absent.
 */
#include "platform/formats/TiledImageView.hpp"

#include "platform/formats/TiledViewValues.hpp"

PM_REGISTER_CLASS(platform::formats::TiledImageView, "platform.formats.TiledImageView", platform::core::Object) {
    using T = platform::formats::TiledImageView;
    using platform::core::Value;
    using platform::formats::tiledOptionalValue;
    // The source is always present, so it converts directly instead of going through
    // tiledOptionalValue.
    c.property("source", [](T& v) { return Value(v.image->source); });
    c.property("format", [](T& v) { return tiledOptionalValue(v.image->format); });
    c.property("width", [](T& v) { return tiledOptionalValue(v.image->width); });
    c.property("height", [](T& v) { return tiledOptionalValue(v.image->height); });
    c.property("transparentColor", [](T& v) { return tiledOptionalValue(v.image->transparentColor); });
}
