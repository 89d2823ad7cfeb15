#pragma once
// A sound of the game: a sound file by asset path, with its sound type ("music" or "sfx"); each
// sound type has its own volume.
// Minimal: the path and the sound type only; playing, looping, stopping, volume, pan and position
// come with the audio layer.

#include <string>

#include "platform/core/ClassBuilder.hpp"

namespace platform::engine {

class EngineSound : public core::Object {
    PM_CLASS(EngineSound)
public:
    explicit EngineSound(std::string path = "", std::string type = "") : path(std::move(path)), type(std::move(type)) {}

    /// The asset path of the sound file.
    std::string path;
    /// The sound type whose volume applies: "music" or "sfx".
    std::string type;
};

}  // namespace platform::engine
