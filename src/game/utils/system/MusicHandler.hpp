#pragma once
// One named music track: its stream is opened on the first start and kept open between plays;
// it fades in and out over 2.5 seconds (a running fade turns round when the opposite is asked
// for), remembers where it stopped, and runs a one-shot callback when the track reaches its end
// and starts over. Handlers are kept by name for the whole run. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/utils/system/SfxWrapper.hpp"
#include "platform/core/ClassBuilder.hpp"
#include "platform/core/TextKeyMap.hpp"
#include "platform/engine/EngineSoundFader.hpp"

namespace utils::system {

class MusicHandler : public platform::core::Object {
    PM_CLASS(MusicHandler)
public:
    static constexpr double FADE_SECONDS = 2.5;
    static constexpr std::size_t CACHE_LIMIT = 999;

    MusicHandler(std::string name, std::string path);

    /// The handler of the track: the one kept under the name, or a new one over the music
    /// list's path for it.
    static std::shared_ptr<MusicHandler> get(const std::string& name);

    /// Starts with a fade-in, or turns a fade-out back.
    void play();
    /// Starts at full volume from `position`.
    void playImmediate();
    /// Fades out, keeping the position.
    void stop();
    /// Stops at once, keeping the position.
    void stopImmediate();
    /// Closes the stream; the next start opens it again.
    void dispose();
    /// Keeps the open streams under the cap: the oldest is closed first.
    static void ensureFreeCache();
    void onFaderDone();
    void onStreamLoop();

    std::string name;
    std::string path;
    std::shared_ptr<SfxWrapper> sfx;
    double position = 0;
    std::shared_ptr<platform::engine::EngineSoundFader> fader;
    bool playing = false;
    bool cached = false;
    std::function<void()> onLoop;

    /// Handlers with an open stream, oldest first.
    static inline std::vector<std::shared_ptr<MusicHandler>> cache;
    /// Every handler made, by track name.
    static inline std::vector<std::pair<std::string, std::shared_ptr<MusicHandler>>> namedCache;

    /// Forgets every handler, closing their streams (tests).
    static void reset();

private:
    void onFaderDoneTween(platform::engine::EngineTween&) { onFaderDone(); }
};

}  // namespace utils::system
