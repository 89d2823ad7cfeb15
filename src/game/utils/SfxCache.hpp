#pragma once
// One registered pool of effect variants: the sounds, the ones started through the pool and not
// yet finished (oldest first; one sound may stand in it twice), and the rules of the choice.

#include <memory>
#include <vector>

#include "platform/core/ClassBuilder.hpp"
#include "platform/engine/EngineSound.hpp"

namespace utils {

class SfxCache : public platform::core::Object {
    PM_CLASS(SfxCache)
public:
    SfxCache(std::vector<std::shared_ptr<platform::engine::EngineSound>> variants, bool prioritize, int order,
             int mode, int limitAtOnce, double playTimeout)
        : variants(std::move(variants)), prioritize(prioritize), order(order), mode(mode),
          limitAtOnce(limitAtOnce), playTimeout(playTimeout) {}

    std::vector<std::shared_ptr<platform::engine::EngineSound>> variants;
    /// When full, or asked again within the timeout, stop the oldest playing variant instead of refusing.
    bool prioritize = false;
    std::vector<std::shared_ptr<platform::engine::EngineSound>> playing;
    /// The index chosen last in in-order mode.
    int order = 0;
    /// 0 random, 1 in order; any other value chooses nothing.
    int mode = 0;
    int limitAtOnce = 1;
    /// Seconds between two choices; 0: no timeout.
    double playTimeout = 0;
    /// The time (TimeStamp) before which the pool counts as just used.
    double disableTimer = 0;
};

}  // namespace utils
