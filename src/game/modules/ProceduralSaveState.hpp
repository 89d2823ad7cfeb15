#pragma once
// Carries the state of entities that a level object creates at run time (they are not map
// objects, so the room snapshot's index does not know them). The owner registers each entity
// under a fixed name; the component writes their records inside its own module record, in the
// room and the global snapshots alike, and gives each record back to the entity of that name.
//
// Room state: the base field block, Int32 entry count, then per registered entity: aligned text
// name, Int32 length of the record, the entity's state record. The global state has the base's
// empty global block in place of the base block and each entity's global record in place of its
// state record. Records of names that are not registered are skipped by their length.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/modules/Module.hpp"

namespace objects {
class ModularEntity;
}

namespace modules {

class ProceduralSaveState : public Module {
    PM_CLASS(ProceduralSaveState)
public:
    using Entry = std::pair<std::string, std::shared_ptr<objects::ModularEntity>>;

    /// Registers the entity under the name, replacing an entity registered under it.
    void add(const std::string& name, const std::shared_ptr<objects::ModularEntity>& entity);
    /// The entity registered under the name, or null.
    std::shared_ptr<objects::ModularEntity> get(std::string_view name) const;

    void save(platform::core::ByteBuffer& stream) override;
    void load(platform::core::ByteBuffer& stream) override;
    void globalSave(platform::core::ByteBuffer& stream) override;
    void globalLoad(platform::core::ByteBuffer& stream) override;

    /// The registered entities by name, in the order their names were first registered.
    std::vector<Entry> states;
    /// Number of registrations made with `add`.
    std::int32_t count = 0;

private:
    void writeEntries(platform::core::ByteBuffer& stream, bool global);
    void readEntries(platform::core::ByteBuffer& stream, bool global);
};

}  // namespace modules
