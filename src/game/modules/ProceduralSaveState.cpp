/*
 * Keeps a list of run-time entities by name and nests their records inside this module's own
 * record. save and globalSave call the base writer and then writeEntries; load and globalLoad call
 * the base reader and then readEntries, with the flag choosing the entity's room or global
 * methods. Each record carries its own length, so reading can jump past records it does not use.
 */
#include "game/modules/ProceduralSaveState.hpp"

#include "game/Util.hpp"
#include "game/objects/ModularEntity.hpp"

using platform::core::ByteBuffer;
using platform::core::EOFError;

PM_REGISTER_CLASS(modules::ProceduralSaveState, "modules.ProceduralSaveState", modules::Module) {
    using T = modules::ProceduralSaveState;
    c.readonlyField("count", &T::count);
    c.method("add", &T::add);
}

namespace modules {

void ProceduralSaveState::add(const std::string& name, const std::shared_ptr<objects::ModularEntity>& entity) {
    if (!entity) throw platform::core::Error("ProceduralSaveState.add: no entity for \"" + name + "\"");
    // count rises on every accepted call, replacements included: adding "a", "b", "a" leaves count
    // 3 but only two entries.
    ++count;
    for (auto& entry : states) {
        if (entry.first == name) {
            entry.second = entity;
            return;
        }
    }
    states.emplace_back(name, entity);
}

std::shared_ptr<objects::ModularEntity> ProceduralSaveState::get(std::string_view name) const {
    for (const auto& entry : states)
        if (entry.first == name) return entry.second;
    return nullptr;
}

void ProceduralSaveState::save(ByteBuffer& stream) {
    Module::save(stream);
    writeEntries(stream, false);
}

void ProceduralSaveState::load(ByteBuffer& stream) {
    Module::load(stream);
    readEntries(stream, false);
}

void ProceduralSaveState::globalSave(ByteBuffer& stream) {
    Module::globalSave(stream);
    writeEntries(stream, true);
}

void ProceduralSaveState::globalLoad(ByteBuffer& stream) {
    Module::globalLoad(stream);
    readEntries(stream, true);
}

void ProceduralSaveState::writeEntries(ByteBuffer& stream, bool global) {
    // The number of records that follow, whatever `count` says: a name registered twice has one record.
    const std::vector<Entry> writing = states;
    // The loop runs over a copy of states, so an add made by an entity while it saves cannot
    // invalidate it; such an entry is left out of this record.
    stream.writeInt(static_cast<std::int32_t>(writing.size()));
    for (const auto& [name, entity] : writing) {
        Util::writeAlignedUTF(stream, name);
        const std::size_t lengthAt = stream.position();
        // Placeholder for the length, filled in once the entity has written: with the slot at 100
        // and a 20-byte record the position reaches 124, and 124 - 100 - 4 gives 20.
        stream.writeInt(0);
        if (global)
            entity->globalSave(stream);
        else
            entity->save(stream);
        const auto length = static_cast<std::int32_t>(stream.position() - lengthAt - 4);
        stream.setPosition(lengthAt);
        stream.writeInt(length);
        stream.setPosition(stream.length());
    }
}

void ProceduralSaveState::readEntries(ByteBuffer& stream, bool global) {
    const std::int32_t n = stream.readInt();
    for (std::int32_t i = 0; i < n; ++i) {
        const std::string name = Util::readAlignedUTF(stream);
        const std::int32_t length = stream.readInt();
        if (length < 0)
            throw EOFError("Damaged record of \"" + name + "\": negative length " + std::to_string(length));
        // The record's end is fixed from the stored length before the entity reads, which is what
        // lets the seek below skip it.
        const std::size_t end = stream.position() + static_cast<std::size_t>(length);
        // A record whose name has no registered entity is not read at all; only the seek moves
        // past it.
        if (const auto entity = get(name)) {
            if (global)
                entity->globalLoad(stream);
            else
                entity->load(stream);
        }
        // Continue after the record even when the entity read more or less of it than was written.
        stream.setPosition(end);
    }
}

}  // namespace modules
