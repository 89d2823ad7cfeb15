#include "game/utils/SoundUtil.hpp"

#include "game/Util.hpp"
#include "game/modules/visuals/SfxModule.hpp"
#include "platform/engine/EngineSound.hpp"

namespace utils {

void SoundUtil::update() {}

std::shared_ptr<platform::engine::EngineSound> SoundUtil::cachedSfx(const std::string& name) {
    auto found = sfxCache2.find(name);
    if (found == sfxCache2.end()) found = sfxCache2.emplace(name, Util::sfx(name)).first;
    return found->second;
}

void SoundUtil::playSfx(const std::string& name) {
    modules::visuals::SfxModule::playSound(platform::core::Value(cachedSfx(name)), 1.0);
}

void SoundUtil::playMusic(const std::string& name, bool) {
    if (name == "off") {
        currentMusic.reset();
        return;
    }
    if (!musicList.has(name) || currentMusic == name) return;
    currentMusic = name;
}

void SoundUtil::stopMusic(bool) { currentMusic.reset(); }

void SoundUtil::muteMusic() { musicMuted = !musicMuted; }

}  // namespace utils
