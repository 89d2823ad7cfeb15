#include "game/modules/interactive/WeaponSlotModule.hpp"

#include "game/Util.hpp"

namespace modules::interactive {

void WeaponSlotModule::Save(platform::core::ByteBuffer& stream) {
    stream.writeInt(takenSlot);
    Util::writeAlignedUTF(stream, takenSlotMap);
}

void WeaponSlotModule::Load(platform::core::ByteBuffer& stream) {
    const std::int32_t slot = stream.readInt();
    std::string map = Util::readAlignedUTF(stream);
    takenSlot = slot;
    takenSlotMap = std::move(map);
}

}  // namespace modules::interactive
