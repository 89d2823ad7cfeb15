/*
 * Registers TiledTileView's four members read by name: the cell's gid with the flip bits removed
 * and each flip flag as a boolean, all read from the shared cell on every access.
 */
#include "platform/formats/TiledTileView.hpp"

PM_REGISTER_CLASS(platform::formats::TiledTileView, "platform.formats.TiledTileView", platform::core::Object) {
    using T = platform::formats::TiledTileView;
    using platform::core::Value;
    c.property("gid", [](T& v) { return Value(v.tile->gid); });
    c.property("flippedHorizontally", [](T& v) { return Value(v.tile->flippedHorizontally); });
    c.property("flippedVertically", [](T& v) { return Value(v.tile->flippedVertically); });
    c.property("flippedDiagonally", [](T& v) { return Value(v.tile->flippedDiagonally); });
}
