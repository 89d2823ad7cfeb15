#pragma once
// The sound front end: music by name, effects, ambient loops, volumes.
// Minimal: only the music list and the per-frame pump, which has no music streams or ambient
// loops to serve yet.

#include "platform/core/TextKeyMap.hpp"

namespace utils {

class SoundUtil {
public:
    /// Music name to the path of its sound file (texts); filled by the boot step "Music".
    static inline platform::core::TextKeyMap musicList;

    /// The per-frame audio pump (music stream refills, ambient volumes); called by the frame
    /// after the boot, before the engine update.
    static void update();
};

}  // namespace utils
