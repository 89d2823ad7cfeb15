#include "game/Progress.hpp"

#include "game/Util.hpp"

void Progress::save(platform::core::ByteBuffer& bytes) {
    bytes.writeInt(hasJump ? 1 : 0);
    bytes.writeInt(0);
    Util::writeStringArray(bytes, memo);
}

void Progress::load(platform::core::ByteBuffer& bytes) {
    hasJump = bytes.readInt() == 1;
    const std::int32_t artefactCount = bytes.readInt();
    for (std::int32_t i = 0; i < artefactCount; ++i) {
        Util::readAlignedUTF(bytes);
        bytes.readInt();
    }
    std::vector<std::string> saved;
    Util::readStringArray(bytes, saved);
    memo = std::move(saved);
}
