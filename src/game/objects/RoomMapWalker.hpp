#pragma once
// The steps that the in-game scene and the room builder share when they turn a room's map into
// entities: the walk over the map's layers (each layer 3 engine layers in front of the one before,
// whatever its kind), the cells of a tile layer (their tile types, the ladder exits of the top and
// bottom rows, the drawn tiles and the layer's MapLayer entity), and the registry look-up of each
// tile object with its two traces. What becomes of a ladder exit, a drawn layer, the player's
// start marker and an ordinary object is the owner's business: the walker asks through its hooks.
//
// Ladder exits are keyed ((column | 0x7FFF00) << 8) | row, that is 0x7FFF0000 + column x 256 +
// row: one key per cell, never a map object's id, and the entity's guid in the room saves.

#include <cstdint>
#include <memory>

#include "platform/formats/TiledMap.hpp"

class ObjectInitData;

namespace objects {

class CompactTileAtlas;
class GameMap;
class MapLayer;

class RoomMapWalker {
public:
    /// Gid of the objects tileset's first tile less one: a map object's object id is gid minus it.
    static constexpr std::int32_t OBJECT_GID_BASE = 1024;
    static constexpr int CELL = 16;
    static constexpr int ROOM_COLUMNS = 16;

    /// The key (guid) of the ladder exit at a cell.
    static std::int32_t ladderExitKey(int column, int row);
    /// The cell of a pixel coordinate: the nearest cell, halves going up. core::Error for a
    /// position no cell can hold.
    static int cellOf(double pixels, const platform::formats::TiledObject& object);
    /// The id rule: `counter` becomes one above `id` when `id`, compared as an unsigned 32-bit
    /// number, is not below it (the largest id leaves it at itself). Ladder-exit keys count.
    static void noteId(std::int32_t id, std::int32_t& counter);

protected:
    RoomMapWalker() = default;
    virtual ~RoomMapWalker() = default;
    RoomMapWalker(const RoomMapWalker&) = delete;
    RoomMapWalker& operator=(const RoomMapWalker&) = delete;

    /// Walks the layers in map order, the first at `firstDepth`: tile layers cell by cell, the
    /// tile objects of object groups through `walkObject` (gid - OBJECT_GID_BASE); other layers
    /// and other objects are passed over.
    void walkLayers(const platform::formats::TiledMap& map, const std::shared_ptr<CompactTileAtlas>& atlas,
                    int firstDepth);
    /// One tile object of object id `objectId`: an id the registry lacks is traced ("Can't create
    /// object with gid ..."), an entry with a class goes to makeObject, the player marker to
    /// placePlayer, and any other entry is traced ("Class not found for object with gid ...").
    void walkObject(const platform::formats::TiledObject& object, std::int32_t objectId, int depth);

    /// The grid whose cells receive the tile types.
    virtual GameMap& roomGrid() = 0;
    /// Asked for a ladder tile on the top or bottom row before the cell receives the tile's
    /// types: whether an exit goes there.
    virtual bool wantsLadderExit(int column, int row) = 0;
    /// Makes the exit (direction Up on row 0, Down on row 9) at the layer's depth.
    virtual void makeLadderExit(int column, int row, int depth) = 0;
    /// Takes a drawn layer's entity (its depth set); its properties are loaded right after.
    virtual void addTileLayer(const std::shared_ptr<MapLayer>& layer) = 0;
    /// Whether an entry without a class is the player's start marker.
    virtual bool isPlayerMarker(const ObjectInitData& entry) const = 0;
    virtual void placePlayer(const platform::formats::TiledObject& object, int depth) = 0;
    /// Makes the entity of a map object whose entry names a class.
    virtual void makeObject(const ObjectInitData& entry, const platform::formats::TiledObject& object,
                            std::int32_t objectId, int depth) = 0;

private:
    void walkTileLayer(const platform::formats::TiledLayer& layer, int depth,
                       const std::shared_ptr<CompactTileAtlas>& atlas);
};

}  // namespace objects
