#pragma once
// The entity whose state record carries global game state instead of component state: the
// weapon-slot state, then the progress block. It has no components; its global record is that of
// any modular entity (Int32 0 and a module count of 0).

#include <cstdint>

#include "game/objects/ModularEntity.hpp"

namespace objects {

class SingletoneSaver : public ModularEntity {
    PM_CLASS(SingletoneSaver)
public:
    /// The entity id the in-game scene gives it.
    static constexpr std::int32_t GUID = 0xFFFFFF;

    /// A modular entity built without a room builder, with the id GUID.
    SingletoneSaver();

    /// WeaponSlotModule::Save, then Progress::save; no in-scene flag, position or visible flag.
    void save(platform::core::ByteBuffer& stream) override;
    /// WeaponSlotModule::Load, then Progress::load; never changes the entity's scene.
    void load(platform::core::ByteBuffer& stream) override;
};

}  // namespace objects
