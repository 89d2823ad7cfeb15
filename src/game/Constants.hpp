#pragma once
// The static tables through which rooms are built, filled once by the boot steps "Tile data" and
// "Object data" and only read afterwards.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Value.hpp"

class ObjectInitData;

class Constants {
public:
    /// Tile id (x + 32 y + 1 in the 32-tile-wide room tileset) to the tile's type names, in the
    /// order first met.
    static inline std::unordered_map<std::int32_t, std::vector<std::string>> TILE_TYPES;
    /// Object id (the map object's gid minus 1024) to its registry entry.
    static inline std::unordered_map<std::int32_t, std::shared_ptr<ObjectInitData>> OBJECT_DATA;

    /// The tolerant-JSON tree of a configuration asset; a syntax error names the file.
    static platform::core::Value readConfig(const std::string& path);
    /// Adds the entries of a tile configuration (a list of {tiles: [[x, y], ...], types: [...]});
    /// a tile already known gains the types it does not hold yet. `source` names the file in errors.
    static void addTileTypes(const platform::core::Value& config, std::string_view source);
    /// Adds the entries of an object configuration (a list of {pos: [x, y], module, data, cl});
    /// a later entry of the same id replaces the earlier one. `source` names the file in errors.
    static void addObjectData(const platform::core::Value& config, std::string_view source);
    /// The constructor argument made from one "data" element: a text "@enum.name.Value" becomes
    /// that enum value (null, with a trace, when the enum does not exist); anything else is kept.
    static platform::core::Value objectArgument(const platform::core::Value& element);
};
