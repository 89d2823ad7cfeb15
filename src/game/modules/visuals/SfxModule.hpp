#pragma once
// The component through which an entity plays its own sound effects by short names. Each name is
// registered with one or more sound files (its variants); playing the name starts one variant
// chosen at random, so repeated sounds such as footsteps vary. No pool, no cap on sounds playing
// at once, no replay timeout.
//
// `makeSound` makes the sound object of an effect file (Util.sfx) and `playSound` starts a sound
// object at a volume with pan 0 and no loop; tests replace either to watch what is played.

#include <functional>
#include <memory>
#include <string>

#include "game/modules/Module.hpp"
#include "platform/core/TextKeyMap.hpp"
#include "platform/core/Value.hpp"

namespace modules::visuals {

class SfxModule : public Module {
    PM_CLASS(SfxModule)
public:
    using SoundMaker = std::function<platform::core::Value(const std::string& file)>;
    using SoundPlayer = std::function<void(const platform::core::Value& sound, double volume)>;

    SfxModule();

    /// Appends a new sound object for the file to the variants of the name.
    void add(const std::string& name, const std::string& file);
    /// Starts one variant of the name, each equally likely; a name never registered does nothing.
    void play(const std::string& name, double volume = 1.0);

    /// Effect name -> array of its sound objects, in the order registered.
    std::shared_ptr<platform::core::TextKeyMap> sounds;

    /// The sound object of an effect file. The default gives an object with "path" ("assets/sfx/"
    /// + file, the prefix not doubled, + ".wav" when such a sound asset exists, else ".ogg") and
    /// "type" ("sfx").
    static SoundMaker makeSound;
    /// Starts a sound object at the volume. The default plays an engine sound once.
    static SoundPlayer playSound;
    /// The default of makeSound.
    static platform::core::Value effectSound(const std::string& file);
};

}  // namespace modules::visuals
