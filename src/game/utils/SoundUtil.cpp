#include "game/utils/SoundUtil.hpp"

#include "game/Util.hpp"
#include "platform/engine/EngineSound.hpp"

namespace utils {

void SoundUtil::update() {}

std::shared_ptr<platform::engine::EngineSound> SoundUtil::cachedSfx(const std::string& name) {
    auto found = sfxCache2.find(name);
    if (found == sfxCache2.end()) found = sfxCache2.emplace(name, Util::sfx(name)).first;
    return found->second;
}

}  // namespace utils
