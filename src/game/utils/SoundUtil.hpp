#pragma once
// The sound front end: music by name, effects, ambient loops, volumes.
// Minimal: only the per-frame pump, which has no music streams or ambient loops to serve yet.

namespace utils {

class SoundUtil {
public:
    /// The per-frame audio pump (music stream refills, ambient volumes); called by the frame
    /// after the boot, before the engine update.
    static void update();
};

}  // namespace utils
