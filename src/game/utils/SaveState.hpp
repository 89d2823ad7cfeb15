#pragma once
// One room save: the state of a list of entities (and, for a room, of its drawn tile layers) in one
// byte stream, restored later onto the same list. A local save holds each entity's state record
// and the layers' records; a global save holds each entity's global record and no layer record.
//
// Stream layout (big-endian, offsets from the start of the stream):
//   0      T: offset of the index table (unsigned 32-bit)
//   4      N: number of entities (unsigned 32-bit)
//   8      the N records, in list order
//   T      index table: per entity its guid and the offset of its record (32-bit each)
//   T+8N   L: number of layers (signed 32-bit; 0 when no layer list was given)
//   T+8N+4 a local save: the L layer records (MapLayer::save), in list order
//
// With a `stateName` the stream lives in SaveManager::localStates or SaveManager::globalStates
// (by `isGlobal`) under that name, otherwise in `_stream`.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/ByteBuffer.hpp"
#include "platform/core/ClassBuilder.hpp"

namespace objects {
class MapLayer;
class ModularEntity;
}

namespace utils {

class SaveState : public platform::core::Object {
    PM_CLASS(SaveState)
public:
    using EntityList = std::vector<std::shared_ptr<objects::ModularEntity>>;
    using LayerList = std::vector<std::shared_ptr<objects::MapLayer>>;

    SaveState() = default;

    /// Writes a new stream (stored before it is written, replacing any earlier stream of the
    /// same name). `layers` may be null: the layer count is then 0.
    void save(const EntityList& entities, const LayerList* layers);
    /// Restores the stream onto the lists. False, and nothing restored, when there is no stream,
    /// when the stream's entity count differs from the list's length, or when a non-zero layer
    /// count differs from the layer list's length (or no layer list is given). With `sequential`
    /// record i goes to entity i; otherwise each entity reads the record indexed under its guid
    /// (the last one written for that guid), and an entity whose guid has no entry keeps its
    /// state. SaveManager::loadSequence is set while the layers and entities are read. An error
    /// from a record (EOFError for one cut short) passes to the caller.
    bool load(const EntityList& entities, const LayerList* layers, bool sequential = false);

    /// The current stream: the map entry named `stateName` or `_stream`; null when there is none.
    std::shared_ptr<platform::core::ByteBuffer> get_stream() const;
    /// Stores the stream there; null removes the map entry (or clears `_stream`).
    void set_stream(std::shared_ptr<platform::core::ByteBuffer> stream);

    /// Name of the map entry that holds the stream; none: `_stream` holds it.
    std::optional<std::string> stateName;
    /// Global records and the global map.
    bool isGlobal = false;
    /// The stream of a save without a name.
    std::shared_ptr<platform::core::ByteBuffer> _stream;
};

}  // namespace utils
