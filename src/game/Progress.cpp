#include "game/Progress.hpp"

#include "game/Util.hpp"
#include "game/scenes/ArtefactInfo.hpp"

void Progress::save(platform::core::ByteBuffer& bytes) {
    bytes.writeInt(hasJump ? 1 : 0);
    bytes.writeInt(static_cast<std::int32_t>(artefacts.size()));
    for (const auto& [name, record] : artefacts.entries()) {
        Util::writeAlignedUTF(bytes, name);
        const auto info = record.as<scenes::ArtefactInfo>();
        bytes.writeInt(info && info->obtained ? 1 : 0);
    }
    Util::writeStringArray(bytes, memo);
}

void Progress::load(platform::core::ByteBuffer& bytes) {
    hasJump = bytes.readInt() == 1;
    const std::int32_t artefactCount = bytes.readInt();
    for (std::int32_t i = 0; i < artefactCount; ++i) {
        const std::string name = Util::readAlignedUTF(bytes);
        const bool obtained = bytes.readInt() == 1;
        if (const auto info = artefacts.get(name).as<scenes::ArtefactInfo>()) info->obtained = obtained;
    }
    std::vector<std::string> saved;
    Util::readStringArray(bytes, saved);
    memo = std::move(saved);
}
