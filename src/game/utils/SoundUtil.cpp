/*
 * Implements SoundUtil's music, effect and ambient handling and publishes it to the class system
 * by name. Music goes through one active MusicHandler fetched by name once musicList knows the
 * name. A registered effect pool passes through selectSfx, which applies the cap, timeout and
 * choice mode. The chosen variant is recorded in the pool's playing list until onSfxFinish removes
 * a finished one-shot. Other effect names use one lazily made sound each in sfxCache2. update
 * refreshes each ambient loop's volume from the hero's distance before the stream and engine
 * updates, and reset stops everything and restores the statics.
 */
#include "game/utils/SoundUtil.hpp"

#include <algorithm>
#include <cmath>
#include <exception>

#include "game/Util.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/visuals/SfxModule.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/MapNode.hpp"
#include "game/utils/system/MusicHandler.hpp"
#include "game/utils/system/OAL.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/RandomSource.hpp"
#include "platform/core/TimeStamp.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/engine/EngineSound.hpp"

PM_REGISTER_CLASS(utils::SoundUtil, "utils.SoundUtil", platform::core::Object) {
    using T = utils::SoundUtil;
    using platform::core::Arguments;
    using platform::core::Value;
    c.staticField("musicMuted", [] { return Value(T::musicMuted); }, [](const Value& v) { T::musicMuted = v.toBool(); });
    c.staticField("sfxMuted", [] { return Value(T::sfxMuted); }, [](const Value& v) { T::sfxMuted = v.toBool(); });
    c.staticField("music", [] { return Value(T::music); }, [](const Value& v) { T::music = v.toFloat(); });
    c.staticField("sfx", [] { return Value(T::sfx); }, [](const Value& v) { T::sfx = v.toFloat(); });
    // An empty Value stands for no active track.
    c.staticField("activeMusic", [] { return T::activeMusic ? Value(*T::activeMusic) : Value(); });
    c.staticField("activeMusicHandler", [] { return Value(T::activeMusicHandler); });
    c.staticList("ambients", &T::ambients);
    // The aliasing constructor with an empty owner gives a pointer that owns nothing, so the
    // static list is never deleted through the Value.
    c.staticField("musicList", [] {
        // The list itself, kept for the whole run.
        return Value(std::shared_ptr<platform::core::Object>(std::shared_ptr<platform::core::Object>(), &T::musicList));
    });
    c.staticMethod("playMusic", [](const Arguments& a) {
        T::playMusic(a.get<std::string>(0), a.get<bool>(1, false));
        return Value();
    });
    c.staticMethod("stopMusic", [](const Arguments& a) {
        T::stopMusic(a.get<bool>(0, true));
        return Value();
    });
    c.staticMethod("playOnce", [](const Arguments& a) {
        T::playOnce(a.get<std::string>(0));
        return Value();
    });
    c.staticMethod("restoreMusic", &T::restoreMusic);
    c.staticMethod("muteMusic", &T::muteMusic);
    c.staticMethod("muteSfx", &T::muteSfx);
    c.staticMethod("registerSfx", [](const Arguments& a) {
        // Arguments past the first two default to random mode, one at a time, no prioritizing and
        // no timeout.
        T::registerSfx(a.get<std::string>(0), a.get<std::vector<std::string>>(1), a.get<int>(2, 0), a.get<int>(3, 1),
                       a.get<bool>(4, false), a.get<double>(5, 0.0));
        return Value();
    });
    c.staticMethod("playSfx", [](const Arguments& a) {
        T::playSfx(a.get<std::string>(0));
        return Value();
    });
    c.staticMethod("loopSfx", [](const Arguments& a) {
        T::loopSfx(a.get<std::string>(0));
        return Value();
    });
    c.staticMethod("stopSfx", [](const Arguments& a) {
        T::stopSfx(a.get<std::string>(0));
        return Value();
    });
    c.staticMethod("cachedSfx", [](const Arguments& a) { return Value(T::cachedSfx(a.get<std::string>(0))); });
    c.staticMethod("addAmbient", [](const Arguments& a) {
        const auto sound = a[0].as<platform::engine::EngineSound>();
        // Anything but an engine sound in the first argument is an error here, before addAmbient's
        // own null check is reached.
        if (!sound) throw platform::core::Error("SoundUtil.addAmbient needs a sound");
        T::addAmbient(sound, a.get<double>(1), a.get<int>(2), a.get<int>(3));
        return Value();
    });
    c.staticMethod("clearAmbients", &T::clearAmbients);
    c.staticMethod("update", &T::update);
}

using platform::core::RandomSource;
using platform::core::TimeStamp;
using platform::engine::EngineSound;
using utils::system::MusicHandler;

namespace utils {

namespace {

constexpr double CELL = 16;

// Null for a name never registered; playSfx then falls back to the cached single sound.
std::shared_ptr<SfxCache> pool(const std::string& name) {
    const auto found = SoundUtil::sfxCache.find(name);
    return found == SoundUtil::sfxCache.end() ? nullptr : found->second;
}

bool isPlaying(const std::shared_ptr<EngineSound>& sound) { return sound->get_playing(); }

/// Takes the oldest entry out of the pool's playing list and stops it.
void stopOldest(SfxCache& cache) {
    // Nothing to stop on an empty list, which happens when a prioritized pool is held back only by
    // its timeout.
    if (cache.playing.empty()) return;
    const std::shared_ptr<EngineSound> oldest = cache.playing.front();
    cache.playing.erase(cache.playing.begin());
    oldest->stop();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Music

void SoundUtil::playMusic(const std::string& name, bool immediate) {
    // "off" is a reserved name: the current track fades out and no lookup happens.
    if (name == "off") {
        stopMusic(false);
        return;
    }
    // Names missing from musicList are ignored, so the current track keeps playing.
    if (!musicList.has(name)) return;
    // A track whose file could not be opened is tried again when it is asked for again.
    if (activeMusic == name && !immediate && activeMusicHandler && activeMusicHandler->cached) return;
    // The previous track is stopped with a fade before its handle is replaced, since nothing
    // refers to it afterwards.
    if (activeMusicHandler) activeMusicHandler->stop();
    PM_TRACE("Playing music: " + name);
    // activeMusic is set before starting, so a track that throws still counts as the current one.
    activeMusic = name;
    activeMusicHandler = MusicHandler::get(name);
    try {
        if (immediate) {
            // A handler still sounding is cut off first so that rewinding position to 0 restarts
            // it from the beginning.
            if (activeMusicHandler->playing) activeMusicHandler->stopImmediate();
            activeMusicHandler->position = 0;
            activeMusicHandler->playImmediate();
        } else {
            activeMusicHandler->play();
        }
    } catch (const std::exception& e) {
        // The game goes on without this track.
        PM_TRACE(std::string("Music \"") + name + "\" not played: " + e.what());
    }
}

void SoundUtil::stopMusic(bool immediate) {
    // Nothing to stop when no track is current.
    if (!activeMusic) return;
    if (activeMusicHandler) {
        if (immediate)
            activeMusicHandler->stopImmediate();
        else
            activeMusicHandler->stop();
    }
    // Both are cleared so that the next playMusic of any name, the same one included, starts it
    // anew.
    activeMusic.reset();
    activeMusicHandler = nullptr;
}

void SoundUtil::playOnce(const std::string& name) {
    playMusic(name, true);
    // restoreMusic is set as the active handler's onLoop callback.
    if (activeMusicHandler) activeMusicHandler->onLoop = &SoundUtil::restoreMusic;
}

void SoundUtil::restoreMusic() {
    const auto& game = scenes::GameScene::i;
    // Without a game scene, an active map or an ambient track name for it, the music is left as it
    // is.
    if (!game || !game->activeMap || !game->activeMap->ambient) return;
    // Not immediate: the room track fades in, and if it is already active and cached nothing
    // changes.
    playMusic(*game->activeMap->ambient, false);
}

void SoundUtil::muteMusic() {
    musicMuted = !musicMuted;
    // Muting sets the engine volume of the "music" type to 0; unmuting restores the stored music
    // level rather than 1.
    EngineSound::setVolume("music", musicMuted ? 0.0 : music);
}

void SoundUtil::muteSfx() {
    sfxMuted = !sfxMuted;
    // Same toggle for the "sfx" type, restoring the stored sfx level.
    EngineSound::setVolume("sfx", sfxMuted ? 0.0 : sfx);
}

// ---------------------------------------------------------------------------------------------
// Effects

void SoundUtil::registerSfx(const std::string& name, const std::vector<std::string>& variants, int mode,
                            int limitAtOnce, bool prioritize, double playTimeout) {
    // A repeated registration is dropped without touching the existing pool's sounds or rules.
    if (sfxCache.contains(name)) return;
    std::vector<std::shared_ptr<EngineSound>> sounds;
    for (const std::string& variant : variants) {
        std::shared_ptr<EngineSound> sound = Util::sfx(variant);
        // The id carries the pool name back to onSfxFinish, which looks the pool up by it.
        sound->id = name;
        sound->complete = EngineSound::Listener(&SoundUtil::onSfxFinish);
        sounds.push_back(std::move(sound));
    }
    // order starts at 0 and limitAtOnce is raised to at least 1 (0 or -3 become 1), so the cap
    // check never refuses a pool with nothing playing.
    sfxCache[name] = std::make_shared<SfxCache>(std::move(sounds), prioritize, 0, mode, std::max(limitAtOnce, 1),
                                                playTimeout);
}

std::shared_ptr<EngineSound> SoundUtil::selectSfx(SfxCache& cache) {
    // Cap check: with limitAtOnce 2 and two entries in playing, a non-prioritized pool gives null,
    // while a prioritized one stops its oldest entry and goes on.
    if (static_cast<int>(cache.playing.size()) >= cache.limitAtOnce) {
        if (!cache.prioritize) return nullptr;
        stopOldest(cache);
    }
    // Timeout check: disableTimer lies in the future when the last choice was less than
    // playTimeout seconds ago; a prioritized pool then stops another oldest entry instead of
    // refusing.
    if (cache.playTimeout != 0 && cache.disableTimer > TimeStamp::now()) {
        if (!cache.prioritize) return nullptr;
        stopOldest(cache);
    }
    std::shared_ptr<EngineSound> chosen;
    const int count = static_cast<int>(cache.variants.size());
    if (cache.mode == 0 && count > 0) {
        // Every variant playing would make the redraw endless: nothing is chosen then.
        if (!std::all_of(cache.variants.begin(), cache.variants.end(), isPlaying)) {
            // Redraws until a variant not currently sounding comes up; the all_of check above
            // ensures one exists.
            do {
                // With count 3, a draw of 0.7 gives floor(2.1) = 2; the min keeps a product that
                // reaches count on the last index.
                const int index = std::min(static_cast<int>(std::floor(count * RandomSource::random())), count - 1);
                chosen = cache.variants[static_cast<std::size_t>(index)];
            } while (chosen->get_playing());
        }
    } else if (cache.mode == 1 && count > 0) {
        // order holds the last index used, so it advances before use: with 3 variants and order 0
        // from registration the sequence is 1, 2, 0, 1; with one variant it stays 0.
        cache.order += 1;
        if (cache.order >= count) cache.order = 0;
        chosen = cache.variants[static_cast<std::size_t>(cache.order)];
    }
    // The timer is renewed on each call that gets this far, whatever was chosen.
    if (cache.playTimeout != 0) cache.disableTimer = TimeStamp::now() + cache.playTimeout;
    return chosen;
}

void SoundUtil::playSfx(const std::string& name) {
    if (const auto cache = pool(name)) {
        const std::shared_ptr<EngineSound> variant = selectSfx(*cache);
        if (!variant) return;
        // Recorded so the cap counts it until onSfxFinish removes it.
        cache->playing.push_back(variant);
        variant->play();
        return;
    }
    // The cached effect starts through the entities' effect player (an engine sound played once).
    modules::visuals::SfxModule::playSound(platform::core::Value(cachedSfx(name)), 1.0);
}

void SoundUtil::loopSfx(const std::string& name) {
    const auto cache = pool(name);
    if (!cache) return;
    const std::shared_ptr<EngineSound> variant = selectSfx(*cache);
    if (!variant) return;
    cache->playing.push_back(variant);
    // A looping variant stays in playing until stopSfx or stopOldest takes it out, since
    // onSfxFinish ignores looping sounds.
    variant->loop();
}

void SoundUtil::stopSfx(const std::string& name) {
    const auto cache = pool(name);
    if (!cache) return;
    // Each entry is taken off the list before its sound is stopped, newest first, until the list
    // is empty.
    while (!cache->playing.empty()) {
        const std::shared_ptr<EngineSound> newest = cache->playing.back();
        cache->playing.pop_back();
        newest->stop();
    }
}

void SoundUtil::onSfxFinish(EngineSound& sound) {
    // Looping sounds are left in the list; only a finished one-shot frees its slot.
    if (sound.looping) return;
    const auto cache = pool(sound.id);
    if (!cache) return;
    // Only the first match is erased, since the same sound can stand in playing twice and each
    // play accounts for one entry.
    const auto first = std::find_if(cache->playing.begin(), cache->playing.end(),
                                    [&](const auto& s) { return s.get() == &sound; });
    if (first != cache->playing.end()) cache->playing.erase(first);
}

std::shared_ptr<EngineSound> SoundUtil::cachedSfx(const std::string& name) {
    auto found = sfxCache2.find(name);
    // Made by Util::sfx on first request and kept, so later callers share the same sound and its
    // playing state.
    if (found == sfxCache2.end()) found = sfxCache2.emplace(name, Util::sfx(name)).first;
    return found->second;
}

// ---------------------------------------------------------------------------------------------
// Ambient loops

void SoundUtil::addAmbient(const std::shared_ptr<EngineSound>& sound, double range, int gridX, int gridY) {
    if (!sound) return;
    // The cell centre is 16 pixels per cell plus 8, e.g. grid (3, 2) gives (56, 40); range is
    // turned from cells into pixels.
    auto ambient = std::make_shared<Ambient>(gridX * 16 + 8, gridY * 16 + 8, range * CELL, sound);
    ambients.push_back(ambient);
    sound->loop();
    // The volume is set at once from the hero's position; without a scene, player or hero entity
    // it is left unchanged.
    updateAmbient(*ambient);
}

void SoundUtil::clearAmbients() {
    for (const auto& ambient : ambients) ambient->sfx->stop();
    ambients.clear();
}

double SoundUtil::ambientVolume(double distance, double range) {
    // Beyond the range the loop is silent.
    if (distance > range) return 0;
    if (distance < CELL) return 1;
    // At a range of one cell the hero on its edge is still within the full-volume cell.
    if (range <= CELL) return 1;
    // Linear fall-off from full volume at one cell to zero at the range: range 80 and distance 48
    // give 1 - 32 / 64 = 0.5.
    return 1 - (distance - CELL) / (range - CELL);
}

void SoundUtil::updateAmbient(Ambient& ambient) {
    const auto& game = scenes::GameScene::i;
    // With no scene, player module or owning entity there is no hero, and the volume is not
    // touched.
    if (!game || !game->player || !game->player->parent) return;
    const objects::ModularEntity& hero = *game->player->parent;
    ambient.sfx->set_volume(ambientVolumeFor(ambient, hero.get_x(), hero.get_y()));
}

double SoundUtil::ambientVolumeFor(const Ambient& ambient, double heroX, double heroY) {
    // The hero's position plus 8 is the centre of its cell: a hero at (40, 40) measures from (48,
    // 48), 11.3 pixels from an ambient at (56, 56), so inside the full-volume cell.
    const double dx = heroX + 8 - ambient.x;
    const double dy = heroY + 8 - ambient.y;
    return ambientVolume(std::sqrt(dx * dx + dy * dy), ambient.range);
}

// ---------------------------------------------------------------------------------------------
// The frame

void SoundUtil::update() {
    // Iterates over a copy of ambients, so the loop is not disturbed if the list changes during
    // it.
    for (const auto& ambient : std::vector<std::shared_ptr<Ambient>>(ambients)) updateAmbient(*ambient);
    system::OAL::update();
    EngineSound::update();
}

void SoundUtil::reset() {
    // Ambients and music stop before MusicHandler::reset, and every sound is stopped before the
    // maps that hold it are cleared.
    clearAmbients();
    stopMusic(true);
    MusicHandler::reset();
    for (const auto& [name, cache] : sfxCache)
        for (const auto& sound : cache->variants) sound->stop();
    for (const auto& [name, sound] : sfxCache2) sound->stop();
    sfxCache.clear();
    sfxCache2.clear();
    musicList.clear();
    // The settings go back to unmuted and full levels without touching the engine volumes.
    musicMuted = false;
    sfxMuted = false;
    music = 1.0;
    sfx = 1.0;
}

}  // namespace utils
