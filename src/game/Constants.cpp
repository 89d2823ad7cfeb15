/*
 * Fills the static tile and object tables of Constants from parsed configuration trees. readConfig
 * loads an asset's text and parses it with RelaxedJson. addTileTypes and addObjectData then walk
 * the resulting list entry by entry, checking its shape and throwing Error messages that name the
 * source and the entry index. Tile entries merge type names into TILE_TYPES, and object entries
 * store an ObjectInitData built from a registered class and the arguments made by objectArgument.
 * Entries handled before a throwing entry stay in the tables.
 */
#include "game/Constants.hpp"

#include <algorithm>

#include "game/ObjectInitData.hpp"
#include "platform/core/ClassRegistry.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/formats/RelaxedJson.hpp"

using platform::core::Error;
using platform::core::Value;

namespace {

// Prefix for entry errors: source "tiles" and index 2 give "tiles, entry 2", with the zero-based
// index the loops count.
std::string entryName(std::string_view source, std::size_t index) {
    return std::string(source) + ", entry " + std::to_string(index);
}

// Returns entry[key] only when the entry is an object and that member is an array; any other value
// under the key throws an Error naming the key.
Value requireList(const Value& entry, std::string_view key, std::string_view source, std::size_t index) {
    if (!entry.isObject()) throw Error(entryName(source, index) + ": an entry must be an object");
    Value list = entry.get(key);
    if (!list.isArray()) throw Error(entryName(source, index) + ": \"" + std::string(key) + "\" must be a list");
    return list;
}

}  // namespace

Value Constants::readConfig(const std::string& path) {
    // Only errors thrown by parse get the path prefix; getText sits outside the try.
    std::string text = platform::display::AssetAccess::instance().getText(path);
    try {
        return platform::formats::RelaxedJson::parse(text);
    } catch (const Error& e) {
        throw Error(path + ": " + e.what());
    }
}

void Constants::addTileTypes(const Value& config, std::string_view source) {
    if (!config.isArray()) throw Error(std::string(source) + ": the tile configuration must be a list");
    for (std::size_t i = 0; i < config.size(); ++i) {
        const Value& entry = config[i];
        Value tiles = requireList(entry, "tiles", source, i);
        // Every type name is checked before any tile of the entry is added, so a bad "types" list
        // leaves out all of this entry's tiles while earlier entries stay added.
        Value typesValue = requireList(entry, "types", source, i);
        std::vector<std::string> types;
        for (std::size_t t = 0; t < typesValue.size(); ++t) {
            if (!typesValue[t].isText())
                throw Error(entryName(source, i) + ": \"types\" must hold texts only");
            types.push_back(typesValue[t].asText());
        }
        for (std::size_t p = 0; p < tiles.size(); ++p) {
            const Value& pair = tiles[p];
            if (!pair.isArray()) throw Error(entryName(source, i) + ": every tile must be a pair [x, y]");
            // Example: pair [3, 2] gives 3 + 2 * 32 + 1 = 68. Only the first two elements of the
            // pair are read.
            const std::int32_t id = pair[0].toInt() + pair[1].toInt() * 32 + 1;
            // A new id takes the entry's type list as it is, duplicates included; a known id gains
            // only the names it lacks, appended after its existing ones.
            auto found = TILE_TYPES.find(id);
            if (found == TILE_TYPES.end()) {
                TILE_TYPES.emplace(id, types);
                continue;
            }
            auto& known = found->second;
            for (const auto& type : types)
                if (std::find(known.begin(), known.end(), type) == known.end()) known.push_back(type);
        }
    }
}

void Constants::addObjectData(const Value& config, std::string_view source) {
    if (!config.isArray()) throw Error(std::string(source) + ": the object configuration must be a list");
    for (std::size_t i = 0; i < config.size(); ++i) {
        const Value& entry = config[i];
        Value pos = requireList(entry, "pos", source, i);
        // An entry with a non-null "cl" is traced with its position, e.g. pos [4, 7] as "[4, 7]",
        // and skipped before its id or data are looked at.
        if (!entry.get("cl").isNull()) {
            std::string place;
            for (std::size_t p = 0; p < pos.size(); ++p) place += (p ? ", " : "") + pos[p].toText();
            PM_TRACE("NOT READY: " + entry.get("cl").toText() + "; [" + place + "]");
            continue;
        }
        // Example: pos [5, 3] gives 5 + 3 * 32 - 32 = 69; only the first two elements of pos are
        // read.
        const std::int32_t id = pos[0].toInt() + pos[1].toInt() * 32 - 32;

        std::vector<Value> args;
        Value data = entry.get("data");
        // Arguments keep the order of "data", and a missing "data" gives an empty list. A failing
        // element rethrows with this entry's name prefixed.
        if (!data.isNull()) {
            if (!data.isArray()) throw Error(entryName(source, i) + ": \"data\" must be a list");
            for (std::size_t a = 0; a < data.size(); ++a) {
                try {
                    args.push_back(objectArgument(data[a]));
                } catch (const Error& e) {
                    throw Error(entryName(source, i) + ": " + e.what());
                }
            }
        }

        // The arguments are built before the module is checked, so a bad "data" element throws
        // even for an entry whose class is then not found. Without "module" the entry is stored
        // with a null class.
        Value module = entry.get("module");
        if (module.isNull()) {
            OBJECT_DATA[id] = std::make_shared<ObjectInitData>(nullptr, std::move(args));
            continue;
        }
        if (!module.isText()) throw Error(entryName(source, i) + ": \"module\" must be a class name");
        const auto* cls = platform::core::ClassRegistry::findClass(module.asText());
        if (!cls) continue;   // left out silently; the room builder traces the object it cannot make
        OBJECT_DATA[id] = std::make_shared<ObjectInitData>(cls, std::move(args));
    }
}

Value Constants::objectArgument(const Value& element) {
    // Non-texts, and texts not starting with '@', pass through unchanged, so a plain string
    // argument stays a string.
    if (!element.isText()) return element;
    const std::string& text = element.asText();
    if (text.empty() || text[0] != '@') return element;
    const auto dot = text.rfind('.');
    // The enum name is the text between '@' and the last dot, and the value name is what follows
    // that dot: "@a.b.C" looks up enum "a.b" and value "C". With no dot the lookup uses "@", and
    // because npos + 1 wraps to 0, the value name is then the whole text.
    const std::string enumName = dot == std::string::npos ? "@" : text.substr(1, dot - 1);
    const auto* info = platform::core::ClassRegistry::findEnum(enumName);
    if (!info) {
        PM_TRACE("Can't find enum: " + text);
        // A null keeps the later arguments at their places.
        return Value();
    }
    // The registered enum's make turns the value name into a Value.
    return info->make(std::string_view(text).substr(dot + 1));
}
