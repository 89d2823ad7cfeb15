/*
 * Turns a room's map into cells and entities for its owner. walkLayers visits each layer in map
 * order, one depth step at a time. Tile layers are read cell by cell into the owner's grid, ladder
 * exits and an optional drawn layer. Tile objects are resolved to registry entries in walkObject.
 * Everything beyond that goes through the owner's virtual hooks. The static helpers turn an
 * object's pixels into cells and keep an id counter above every id seen.
 */
#include "game/objects/RoomMapWalker.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/Constants.hpp"
#include "game/ObjectInitData.hpp"
#include "game/objects/CompactTileAtlas.hpp"
#include "game/objects/GameMap.hpp"
#include "game/objects/MapLayer.hpp"
#include "game/render/AtlasTilemap.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/TraceLog.hpp"

using platform::formats::TiledLayer;
using platform::formats::TiledLayerKind;
using platform::formats::TiledMap;
using platform::formats::TiledObject;
using platform::formats::TiledObjectKind;

namespace objects {

namespace {

constexpr int TOP_ROW = 0;
constexpr int BOTTOM_ROW = 9;

}  // namespace

std::int32_t RoomMapWalker::ladderExitKey(int column, int row) {
    // For a column below 256 the key's byte fields stay apart, e.g. column 3, row 9 gives
    // 0x7FFF0309.
    return static_cast<std::int32_t>(((static_cast<std::uint32_t>(column) | 0x7FFF00u) << 8) |
                                     static_cast<std::uint32_t>(row));
}

int RoomMapWalker::cellOf(double pixels, const TiledObject& object) {
    // Rounds to the nearest cell: 24 px is 1.5 + 0.5, cell 2; 23 px is 1.4375 + 0.5, cell 1.
    const double cell = std::floor(pixels / CELL + 0.5);
    // Written as a negated range test so that NaN fails it too; the bound also keeps the int cast
    // defined.
    if (!(cell >= -1e6 && cell <= 1e6))
        throw platform::core::Error("Map object " + std::to_string(object.id) + " lies outside the room");
    return static_cast<int>(cell);
}

void RoomMapWalker::noteId(std::int32_t id, std::int32_t& counter) {
    const auto value = static_cast<std::uint32_t>(id);
    // Both sides compare as unsigned, so a negative id counts as very large. With counter 5: id 7
    // sets 8, id 5 sets 6, id 3 leaves 5.
    if (value < static_cast<std::uint32_t>(counter)) return;
    // At UINT32_MAX (id -1) the counter takes the id itself instead of wrapping to 0.
    counter = value == UINT32_MAX ? id : static_cast<std::int32_t>(value + 1);
}

void RoomMapWalker::walkLayers(const TiledMap& map, const std::shared_ptr<CompactTileAtlas>& atlas, int firstDepth) {
    int depth = firstDepth;
    for (const TiledLayer& layer : map.layers) {
        if (layer.kind == TiledLayerKind::Tile) {
            walkTileLayer(layer, depth, atlas);
        } else if (layer.kind == TiledLayerKind::Object) {
            for (const TiledObject& object : layer.objects)
                if (object.objectType == TiledObjectKind::Tile)
                    walkObject(object, static_cast<std::int32_t>(static_cast<std::int64_t>(object.gid) - OBJECT_GID_BASE),
                               depth);
        }
        // Applied after every layer, also those that produced nothing, so a layer's depth depends
        // only on its position in the map.
        depth -= 3;
    }
}

void RoomMapWalker::walkTileLayer(const TiledLayer& layer, int depth, const std::shared_ptr<CompactTileAtlas>& atlas) {
    std::shared_ptr<render::AtlasTilemap> tiles;
    // Only visible layers get a drawn tilemap; hidden layers still give the grid its tile types
    // and can still make ladder exits.
    if (layer.visible) tiles = std::make_shared<render::AtlasTilemap>(atlas, atlas->get_width(), atlas->get_height(), CELL, CELL);
    GameMap& grid = roomGrid();
    int column = 0;
    int row = 0;
    // A layer without data still yields an empty drawn layer when visible.
    if (layer.data) {
        for (const auto& tile : layer.data->tiles) {
            const std::int32_t gid = tile.gid;
            const auto types = Constants::TILE_TYPES.find(gid);
            if (types != Constants::TILE_TYPES.end()) {
                const auto& names = types->second;
                if ((row == TOP_ROW || row == BOTTOM_ROW) &&
                    std::find(names.begin(), names.end(), "ladder") != names.end() && wantsLadderExit(column, row))
                    makeLadderExit(column, row, depth);
                grid.addTileTypes(column, row, names);
            }
            if (tiles) {
                if (gid == 0)
                    tiles->clearTile(column, row);
                else  // a negative gid (a damaged map) names no picture
                    tiles->setTile(column, row, gid > 0 ? gid - 1 : -1);
            }
            // Cells run row-major, ROOM_COLUMNS per row: the 17th tile (index 16) lands at column
            // 0, row 1.
            if (++column == ROOM_COLUMNS) {
                column = 0;
                ++row;
            }
        }
    }
    if (!tiles) return;
    auto drawn = std::make_shared<MapLayer>(tiles, layer.name);
    // The depth is set before the owner receives the layer.
    drawn->set_layer(depth);
    addTileLayer(drawn);
    drawn->loadProperties(layer.properties);
}

void RoomMapWalker::walkObject(const TiledObject& object, std::int32_t objectId, int depth) {
    const auto found = Constants::OBJECT_DATA.find(objectId);
    // A registry entry that holds a null pointer is treated like a missing id.
    if (found == Constants::OBJECT_DATA.end() || !found->second) {
        // The trace also shows the id's remainder by 32 and its quotient by 32 plus one, e.g. id
        // 70 prints "6:3".
        PM_TRACE("Can't create object with gid " + std::to_string(objectId) + ", " + std::to_string(objectId % 32) +
                 ":" + std::to_string(objectId / 32 + 1));
        return;
    }
    const ObjectInitData& entry = *found->second;
    // An entry with a class is made even when it would also pass isPlayerMarker.
    if (entry.module) {
        makeObject(entry, object, objectId, depth);
    } else if (isPlayerMarker(entry)) {
        placePlayer(object, depth);
    } else {
        PM_TRACE("Class not found for object with gid " + std::to_string(objectId));
    }
}

}  // namespace objects
