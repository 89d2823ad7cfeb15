/*
 * Cuts one rectangle of a shared atlas texture into equal tiles for the tile-map renderer, and
 * gives scripts its size, the cutting and the region lookup. The constructor takes the texture
 * from the region itself. prepare then fills the inherited tile list once, and getRegion reads
 * that list.
 */
#include "game/objects/CompactTileAtlas.hpp"

#include <string>

#include "platform/core/Error.hpp"

PM_REGISTER_CLASS(objects::CompactTileAtlas, "objects.CompactTileAtlas", platform::core::Object) {
    using T = objects::CompactTileAtlas;
    c.property("width", &T::get_width);
    c.property("height", &T::get_height);
    c.method("prepare", [](T& atlas, const platform::core::Arguments& a) -> platform::core::Value {
        // Scripts call prepare with two or four numbers; margins left out count as 0.
        atlas.prepare(a.get<int>(0), a.get<int>(1), a.get<int>(2, 0), a.get<int>(3, 0));
        return {};
    });
    c.method("getRegion", [](T& atlas, const platform::core::Arguments& a) -> platform::core::Value {
        return platform::core::Value(atlas.getRegion(a.get<int>(0)));
    });
}

namespace objects {

namespace {

// This runs before the base class is built, so a null region fails here with a named error.
std::shared_ptr<platform::engine::AtlasTexture> textureOf(const std::shared_ptr<platform::engine::TextureRegion>& region) {
    if (!region) throw platform::core::Error("A compact tile atlas needs a picture region");
    return region->texture();
}

}  // namespace

CompactTileAtlas::CompactTileAtlas(std::shared_ptr<platform::engine::TextureRegion> region)
    : EngineTileAtlas(textureOf(region)), _region(std::move(region)) {}

int CompactTileAtlas::get_width() const { return _region->width(); }

int CompactTileAtlas::get_height() const { return _region->height(); }

void CompactTileAtlas::prepare(int tileWidth, int tileHeight, int tileMarginWidth, int tileMarginHeight) {
    // This check comes before validation: once tiles exist, even invalid sizes return quietly.
    if (!tiles_.empty()) return;
    if (tileWidth < 1 || tileHeight < 1 || tileMarginWidth < 0 || tileMarginHeight < 0) {
        throw platform::core::Error("Invalid tile size " + std::to_string(tileWidth) + " x " +
                                    std::to_string(tileHeight) + " with margins " + std::to_string(tileMarginWidth) +
                                    " x " + std::to_string(tileMarginHeight));
    }
    // With a 64 x 40 region and 16 x 16 tiles without margins there are 4 columns and 2 rows; tile
    // (3, 1) is cut at (48, 16) and is the eighth one pushed.
    const int columns = get_width() / tileWidth;
    const int rows = get_height() / tileHeight;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const double x = static_cast<double>(c) * (tileWidth + tileMarginWidth);
            const double y = static_cast<double>(r) * (tileHeight + tileMarginHeight);
            tiles_.push_back(_region->clip({x, y, static_cast<double>(tileWidth), static_cast<double>(tileHeight)}));
        }
    }
}

}  // namespace objects
