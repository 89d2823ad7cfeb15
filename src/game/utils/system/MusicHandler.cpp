/*
 * Registers MusicHandler for scripts and runs each track's life cycle. get finds or makes a
 * handler by name. playImmediate opens the stream on first use, wraps it in an SfxWrapper with a
 * persistent fader, and adds the handler to the static open-stream list, where ensureFreeCache
 * disposes the oldest once CACHE_LIMIT is reached. play and stop drive the fader, and dispose
 * closes the stream. playing is what was last asked for; during a fade-out the sound is still
 * heard while playing is false.
 */
#include "game/utils/system/MusicHandler.hpp"

#include <algorithm>

#include "game/utils/SoundUtil.hpp"
#include "game/utils/system/OAL.hpp"
#include "platform/engine/Easing.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineTweener.hpp"

using platform::engine::EngineGlobals;
using platform::engine::EngineSoundFader;
using platform::engine::EngineTween;
using platform::engine::Easing;
using platform::engine::TweenMode;

PM_REGISTER_CLASS(utils::system::MusicHandler, "utils.system.MusicHandler", ::platform::core::Object) {
    using T = utils::system::MusicHandler;
    c.readonlyField("name", &T::name);
    c.readonlyField("path", &T::path);
    c.field("position", &T::position);
    c.readonlyField("playing", &T::playing);
    c.readonlyField("cached", &T::cached);
    c.method("play", &T::play);
    c.method("playImmediate", &T::playImmediate);
    c.method("stop", &T::stop);
    c.method("stopImmediate", &T::stopImmediate);
    c.method("dispose", &T::dispose);
}

namespace utils::system {

MusicHandler::MusicHandler(std::string trackName, std::string trackPath)
    : name(std::move(trackName)), path(std::move(trackPath) + ".ogg") {}

std::shared_ptr<MusicHandler> MusicHandler::get(const std::string& name) {
    for (const auto& [key, handler] : namedCache)
        if (key == name) return handler;
    auto handler = std::make_shared<MusicHandler>(name, SoundUtil::musicList.get(name).toText());
    namedCache.emplace_back(name, handler);
    return handler;
}

void MusicHandler::playImmediate() {
    if (cached && playing) return;
    if (!cached) {
        ensureFreeCache();
        // May fail; the handler then stays as it was and the next start tries the file again.
        auto opened = std::make_shared<SfxWrapper>(OAL::createStream(path));
        opened->stream->onLoop = [this] { onStreamLoop(); };
        opened->type = "music";
        sfx = opened;
        fader = std::make_shared<EngineSoundFader>(sfx, EngineTween::Listener::bind(this, &MusicHandler::onFaderDoneTween),
                                                   TweenMode::Persist);
        cached = true;
        cache.push_back(std::static_pointer_cast<MusicHandler>(shared_from_this()));
    }
    // A running fade is cancelled so the track is heard at full volume and no finished fade-out
    // stops it later.
    if (fader->active) {
        fader->active = false;
        EngineGlobals::tweener().removeTween(*fader);
    }
    sfx->play(1.0, 0.0, true);
    // The seek comes after play, because play rewinds to the start; set_position then stops, seeks
    // and refills from the remembered time.
    sfx->stream->set_position(position);
    playing = true;
}

void MusicHandler::play() {
    if (cached && playing) return;
    if (cached && sfx->get_playing()) {
        // A fade-out is running: the fade-in goes on from where the fade-out still had to go.
        playing = true;
        EngineGlobals::tweener().addTween(fader);
        // Example: a fade-out 30% done gives p = 0.7, so the fade-in starts 70% through and takes
        // the remaining 0.75 of its 2.5 seconds, the time the fade-out had run.
        const double p = 1 - fader->get_percent();
        sfx->set_volume(0);
        fader->fadeTo(1, FADE_SECONDS, &Easing::cubeIn);
        fader->set_percent(p);
        return;
    }
    playImmediate();
    sfx->set_volume(0);
    EngineGlobals::tweener().addTween(fader);
    fader->fadeTo(1, FADE_SECONDS, &Easing::cubeIn);
}

void MusicHandler::stop() {
    if (!cached || !playing) return;
    // The position is read before the fade starts, so a later start resumes where stop was asked,
    // not where the fade ends.
    position = sfx->get_position();
    if (fader->active) {
        const double p = 1 - fader->get_percent();
        fader->fadeTo(0, FADE_SECONDS, &Easing::cubeOut);
        fader->set_percent(p);
    } else {
        EngineGlobals::tweener().addTween(fader);
        fader->fadeTo(0, FADE_SECONDS, &Easing::cubeOut);
    }
    playing = false;
}

void MusicHandler::stopImmediate() {
    if (!cached || !playing) return;
    position = sfx->get_position();
    if (fader->active) {
        EngineGlobals::tweener().removeTween(*fader);
        fader->active = false;
    }
    sfx->stop();
    playing = false;
}

void MusicHandler::onFaderDone() {
    if (!fader) return;
    EngineGlobals::tweener().removeTween(*fader);
    // Runs when the fader's tween calls back; a sound left below half volume (a finished fade-out)
    // is stopped, and one that faded in keeps playing.
    if (sfx && sfx->get_volume() < 0.5) sfx->stop();
}

void MusicHandler::onStreamLoop() {
    if (!onLoop) return;
    // onLoop is moved out and cleared before it runs, so the callback may set a new one that then
    // waits for the next loop.
    const std::function<void()> once = std::move(onLoop);
    onLoop = nullptr;
    once();
}

void MusicHandler::ensureFreeCache() {
    if (cache.size() < CACHE_LIMIT) return;
    const std::shared_ptr<MusicHandler> oldest = cache.front();
    cache.erase(cache.begin());
    oldest->dispose();
}

void MusicHandler::dispose() {
    if (!cached) return;
    stopImmediate();
    if (fader->active) {
        EngineGlobals::tweener().removeTween(*fader);
        fader->active = false;
    }
    sfx->stream->destroy();
    sfx = nullptr;
    cached = false;
    fader->sound = nullptr;
    fader = nullptr;
    // Leaves the open-stream list only; namedCache keeps the handler, so get still returns it and
    // a later start reopens the stream.
    std::erase_if(cache, [this](const auto& h) { return h.get() == this; });
}

void MusicHandler::reset() {
    for (const auto& [key, handler] : namedCache) handler->dispose();
    namedCache.clear();
    cache.clear();
}

}  // namespace utils::system
