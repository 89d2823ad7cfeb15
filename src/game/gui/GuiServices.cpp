#include "game/gui/GuiServices.hpp"

#include "game/modules/visuals/SfxModule.hpp"
#include "game/utils/SoundUtil.hpp"
#include "platform/core/ClassRegistry.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/engine/EngineSound.hpp"

namespace gui {

namespace {

using platform::core::Value;

/// A registered class by its full name, as a value; null when no such class is registered.
Value classNamed(const std::string& name) {
    const auto* info = platform::core::ClassRegistry::findClass(name);
    return info ? Value(info) : Value();
}

/// Calls a static method by name when the class has it; false otherwise.
bool callStatic(const std::string& className, const std::string& method, std::vector<Value> args = {}) {
    const Value target = classNamed(className);
    if (target.isNull() || !platform::core::FieldAccess::has(target, method)) return false;
    platform::core::FieldAccess::call(target, method, args);
    return true;
}

}  // namespace

void GuiServices::boot() {
    playSfx = [](const std::string& name) { utils::SoundUtil::playSfx(name); };
    playCachedSfx = [](const std::string& name) {
        modules::visuals::SfxModule::playSound(Value(utils::SoundUtil::cachedSfx(name)), 1.0);
    };
    registerSfx = [](const std::string&, const std::vector<std::string>&) {};
    loopSfx = [](const std::string& name) { utils::SoundUtil::playSfx(name); };
    stopSfx = [](const std::string&) {};
    playSound = [](const std::shared_ptr<platform::engine::EngineSound>& sound) {
        if (sound) modules::visuals::SfxModule::playSound(Value(sound), 1.0);
    };
    stopSound = [](const std::shared_ptr<platform::engine::EngineSound>&) {};
    isPlaying = [](const std::shared_ptr<platform::engine::EngineSound>&) { return false; };
    minimalUI = [] {
        const Value options = classNamed("scenes.OptionsMenu");
        if (options.isNull() || !platform::core::FieldAccess::has(options, "minimalUI")) return true;
        return platform::core::FieldAccess::get(options, "minimalUI").toBool();
    };
    unlockDiary = [](const std::string& name) {
        if (!callStatic("scenes.DiaryMenu", "unlockDiary", {Value(name)}))
            PM_TRACE("unlockDiary is not available: " + name);
    };
    resetProgress = [] {
        if (!callStatic("SaveManager", "resetProgress")) PM_TRACE("resetProgress is not available");
    };
}

namespace {
/// The defaults are in place from program start.
const bool booted = (GuiServices::boot(), true);
}  // namespace

}  // namespace gui
