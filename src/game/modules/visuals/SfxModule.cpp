/*
 * Registers SfxModule with the scripting layer as "modules.visuals.SfxModule", exposing the sounds
 * map read-only plus add and play (volume defaults to 1.0). It also defines the two static hooks
 * through which every sound object is made and started.
 */
#include "game/modules/visuals/SfxModule.hpp"

#include <string_view>

#include "game/Util.hpp"
#include "platform/core/RandomSource.hpp"
#include "platform/engine/EngineSound.hpp"

using platform::core::Arguments;
using platform::core::Value;

PM_REGISTER_CLASS(modules::visuals::SfxModule, "modules.visuals.SfxModule", modules::Module) {
    using T = modules::visuals::SfxModule;
    c.readonlyField("sounds", &T::sounds);
    c.method("add", &T::add);
    c.method("play", [](T& self, const Arguments& a) -> Value {
        self.play(a.get<std::string>(0), a.get<double>(1, 1.0));
        return {};
    });
}

namespace modules::visuals {

SfxModule::SoundMaker SfxModule::makeSound = &SfxModule::effectSound;
SfxModule::SoundPlayer SfxModule::playSound = [](const Value& sound, double volume) {
    // A value that is not an engine sound is skipped without error.
    if (const auto engineSound = sound.as<platform::engine::EngineSound>()) engineSound->play(volume);
};

SfxModule::SfxModule() : sounds(std::make_shared<platform::core::TextKeyMap>()) {}

Value SfxModule::effectSound(const std::string& file) { return Value(Util::sfx(file)); }

void SfxModule::add(const std::string& name, const std::string& file) {
    Value variants = sounds->get(name);
    // A name not yet registered, or one whose entry is not an array, first gets a fresh empty
    // array stored under it.
    if (!variants.isArray()) {
        variants = Value::array();
        sounds->set(name, variants);
    }
    variants.push(makeSound(file));
}

void SfxModule::play(const std::string& name, double volume) {
    const Value& variants = sounds->get(name);
    // The empty check keeps count at least 1 before randomInt is asked for an index, and an
    // unknown name plays nothing.
    if (!variants.isArray() || variants.size() == 0) return;
    const auto count = static_cast<std::int32_t>(variants.size());
    const std::int32_t index = platform::core::RandomSource::randomInt(count);
    playSound(variants[static_cast<std::size_t>(index)], volume);
}

}  // namespace modules::visuals
