/*
 * Fills every GuiServices hook with a lambda that forwards to the sound utilities, the effect
 * module, the options screen, the diary or the save manager. A namespace-scope initializer in this
 * file runs `boot` once during static initialization.
 */
#include "game/gui/GuiServices.hpp"

#include "game/SaveManager.hpp"
#include "game/modules/visuals/SfxModule.hpp"
#include "game/scenes/DiaryMenu.hpp"
#include "game/scenes/OptionsMenu.hpp"
#include "game/utils/SoundUtil.hpp"
#include "platform/core/Value.hpp"
#include "platform/engine/EngineSound.hpp"

namespace gui {

void GuiServices::boot() {
    using platform::engine::EngineSound;
    playSfx = [](const std::string& name) { utils::SoundUtil::playSfx(name); };
    playCachedSfx = [](const std::string& name) {
        // The cached sound is played through the effect module at volume 1.0, not through the
        // sound utility's own playback.
        modules::visuals::SfxModule::playSound(platform::core::Value(utils::SoundUtil::cachedSfx(name)), 1.0);
    };
    registerSfx = [](const std::string& name, const std::vector<std::string>& variants) {
        utils::SoundUtil::registerSfx(name, variants);
    };
    loopSfx = [](const std::string& name) { utils::SoundUtil::loopSfx(name); };
    stopSfx = [](const std::string& name) { utils::SoundUtil::stopSfx(name); };
    playSound = [](const std::shared_ptr<EngineSound>& sound) {
        // A null sound is ignored here and by `stopSound`, and `isPlaying` reports false for it.
        if (sound) modules::visuals::SfxModule::playSound(platform::core::Value(sound), 1.0);
    };
    stopSound = [](const std::shared_ptr<EngineSound>& sound) {
        if (sound) sound->stop();
    };
    isPlaying = [](const std::shared_ptr<EngineSound>& sound) { return sound && sound->get_playing(); };
    minimalUI = [] { return scenes::OptionsMenu::minimalUI; };
    unlockDiary = [](const std::string& name) { scenes::DiaryMenu::unlockDiary(name); };
    resetProgress = [] { SaveManager::resetProgress(); };
}

namespace {
/// The defaults are in place from program start.
const bool booted = (GuiServices::boot(), true);
}  // namespace

}  // namespace gui
