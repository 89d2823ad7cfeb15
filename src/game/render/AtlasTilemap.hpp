#pragma once
// The graphic of a tile layer: a grid of equal cells, each showing one tile of a tile atlas or
// nothing, stored row by row (cell (c, r) is element r x _width + c).
//
// Full drawing (renderAtlas) places the layer at the snapped position and visits every cell;
// each cell's left and top edges are floor(window position) and its width and height run to
// the next cell's edge, so a zoom that is not a whole number leaves no gaps (scaleX and scaleY
// play no part). Masked drawing (renderMasked) drops only the whole rows and columns that lie
// outside the mask; a tile straddling its edge is drawn whole, at the plain window scale.
//
// The state record is the SizedGraphic one: cells are not saved.

#include <memory>
#include <vector>

#include "game/render/SizedGraphic.hpp"
#include "platform/engine/EngineTileAtlas.hpp"
#include "platform/engine/TextureRegion.hpp"

namespace render {

class AtlasTilemap : public SizedGraphic {
    PM_CLASS(AtlasTilemap)
public:
    /// A map of int(width / tileWidth) x int(height / tileHeight) empty cells over the atlas,
    /// which is cut into tiles of that size. core::Error for a missing atlas, a size below 0 or a
    /// tile size below 1.
    AtlasTilemap(std::shared_ptr<platform::engine::EngineTileAtlas> atlas, int width, int height, int tileWidth,
                 int tileHeight);

    /// The cell shows the atlas tile of that index; a negative index shows nothing.
    void setTile(int column, int row, int index = 0);
    int getTile(int column, int row) const;
    /// The cell shows nothing and reports index 0.
    void clearTile(int column, int row);

    void renderAtlas(int layer, const platform::display::Point2D& point,
                     const platform::display::Point2D& camera) override;
    void renderMasked(int layer, const platform::display::Point2D& point, const platform::display::Point2D& camera,
                      const platform::display::Rect& clip) override;

    int _width = 0;    // columns
    int _height = 0;   // rows
    std::shared_ptr<platform::engine::EngineTileAtlas> _atlas;
    std::vector<std::shared_ptr<platform::engine::TextureRegion>> _map;   // null: empty cell
    std::vector<int> _grid;
    int tileWidth = 0;
    int tileHeight = 0;

private:
    /// Index of the cell; core::Error outside the grid.
    std::size_t cellIndex(int column, int row) const;
    /// The snapped drawing position, kept in _point.
    void placeAt(const platform::display::Point2D& point, const platform::display::Point2D& camera);
};

}  // namespace render
