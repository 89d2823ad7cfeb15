/*
 * Writes one room save into a byte stream and restores it onto entity and layer lists. save stores
 * a new buffer through set_stream, writes a placeholder table offset, the entity records, the
 * guid-to-offset table and then the layers, and goes back to fill in the offset. load reads the
 * header and the table, then the layers that follow it directly, then moves to each entity's
 * record in turn. A LoadSequence guard keeps SaveManager::loadSequence set while records are read.
 */
#include "game/utils/SaveState.hpp"

#include <cstdint>
#include <unordered_map>

#include "game/SaveManager.hpp"
#include "game/objects/MapLayer.hpp"
#include "game/objects/ModularEntity.hpp"

using platform::core::ByteBuffer;
using platform::core::Value;

PM_REGISTER_CLASS(utils::SaveState, "utils.SaveState", platform::core::Object) {
    using T = utils::SaveState;
    c.field("isGlobal", &T::isGlobal);
    c.field("stateName", &T::stateName);
    c.property("stream", &T::get_stream, &T::set_stream);
    // Entities and layers by name are arrays of them; null layers: none.
    const auto save = [](T& self, const platform::core::Arguments& a) {
        const auto entities = a.get<T::EntityList>(0);
        const auto layers = a.get<T::LayerList>(1);
        // A null second script argument passes no layer list, so the saved layer count is 0.
        self.save(entities, a[1].isNull() ? nullptr : &layers);
        return platform::core::Value();
    };
    c.method("save", save);
    c.method("load", [](T& self, const platform::core::Arguments& a) {
        const auto entities = a.get<T::EntityList>(0);
        const auto layers = a.get<T::LayerList>(1);
        return platform::core::Value(self.load(entities, a[1].isNull() ? nullptr : &layers, a.get<bool>(2, false)));
    });
}

namespace utils {

namespace {

platform::core::TextKeyMap& mapOf(bool global) {
    return global ? *SaveManager::globalStates : *SaveManager::localStates;
}

/// Clears SaveManager::loadSequence however the load ends.
struct LoadSequence {
    LoadSequence() { SaveManager::loadSequence = true; }
    // The destructor clears the flag even when a record throws partway through a load.
    ~LoadSequence() { SaveManager::loadSequence = false; }
    LoadSequence(const LoadSequence&) = delete;
    LoadSequence& operator=(const LoadSequence&) = delete;
};

}  // namespace

std::shared_ptr<ByteBuffer> SaveState::get_stream() const {
    if (!stateName) return _stream;
    const Value& entry = mapOf(isGlobal).get(*stateName);
    // A map entry that holds something other than bytes counts as no stream.
    return entry.isBytes() ? entry.asBytes() : nullptr;
}

void SaveState::set_stream(std::shared_ptr<ByteBuffer> stream) {
    if (!stateName) {
        _stream = std::move(stream);
        return;
    }
    if (stream)
        mapOf(isGlobal).set(*stateName, Value(std::move(stream)));
    else
        mapOf(isGlobal).remove(*stateName);
}

void SaveState::save(const EntityList& entities, const LayerList* layers) {
    auto stream = std::make_shared<ByteBuffer>();
    // Stored before anything is written, so any earlier stream of this name is already replaced if
    // a record write throws.
    set_stream(stream);
    stream->writeInt(0);  // T, written once the records are in
    stream->writeInt(static_cast<std::int32_t>(entities.size()));
    std::vector<std::pair<std::int32_t, std::int32_t>> table;
    table.reserve(entities.size());
    for (const auto& entity : entities) {
        // The position before each record is its offset; the first record starts at 8, just after
        // the two header ints.
        table.emplace_back(entity->guid, static_cast<std::int32_t>(stream->position()));
        if (isGlobal)
            entity->globalSave(*stream);
        else
            entity->save(*stream);
    }
    // Two entities with 20-byte records: records at 8 and 28, the table at 48, the layer count at
    // 64.
    const auto tableOffset = static_cast<std::int32_t>(stream->position());
    for (const auto& [guid, offset] : table) {
        stream->writeInt(guid);
        stream->writeInt(offset);
    }
    stream->setPosition(0);
    // Goes back to fill in T, then returns to the end so the layers follow the table.
    stream->writeInt(tableOffset);
    stream->setPosition(stream->length());
    if (!layers) {
        stream->writeInt(0);
        return;
    }
    stream->writeInt(static_cast<std::int32_t>(layers->size()));
    // A global save writes the layer count but no layer records; load uses the same isGlobal test
    // to skip them.
    if (!isGlobal)
        for (const auto& layer : *layers) layer->save(*stream);
}

bool SaveState::load(const EntityList& entities, const LayerList* layers, bool sequential) {
    const std::shared_ptr<ByteBuffer> stream = get_stream();
    if (!stream) return false;
    stream->setPosition(0);
    const std::uint32_t tableOffset = stream->readUnsignedInt();
    const std::uint32_t count = stream->readUnsignedInt();
    // Checked before anything is changed, so a mismatch restores nothing.
    if (count != entities.size()) return false;

    // The layer count comes right after the table, so the whole table must be read before the
    // layers.
    stream->setPosition(tableOffset);
    const LoadSequence loading;
    std::unordered_map<std::int32_t, std::size_t> offsetByGuid;
    std::vector<std::size_t> offsets;
    offsets.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::int32_t guid = stream->readInt();
        const std::size_t offset = stream->readUnsignedInt();
        offsetByGuid[guid] = offset;  // a guid written twice keeps the last record
        offsets.push_back(offset);
    }

    const std::int32_t layerCount = stream->readInt();
    if (layerCount != 0) {
        // A zero count skips this check, so a save without layers loads onto any layer list, or
        // onto none.
        if (!layers || layers->size() != static_cast<std::size_t>(layerCount)) return false;
        if (!isGlobal)
            for (const auto& layer : *layers) layer->load(*stream);
    }

    for (std::size_t i = 0; i < entities.size(); ++i) {
        const auto& entity = entities[i];
        std::size_t offset = 0;
        if (sequential) {
            // Goes by list position and ignores guids.
            offset = offsets[i];
        } else {
            auto found = offsetByGuid.find(entity->guid);
            if (found == offsetByGuid.end()) continue;  // no record of its own: it stays as it is
            offset = found->second;
        }
        // Each record is reached by its own offset, so an entity that reads less or more than its
        // record does not shift the next one.
        stream->setPosition(offset);
        if (isGlobal)
            entity->globalLoad(*stream);
        else
            entity->load(*stream);
    }
    return true;
}

}  // namespace utils
