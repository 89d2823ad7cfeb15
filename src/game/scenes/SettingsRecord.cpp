#include "game/scenes/SettingsRecord.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "game/Boot.hpp"
#include "game/LocaleImpl.hpp"
#include "game/Main.hpp"
#include "game/SaveManager.hpp"
#include "game/Scenes.hpp"
#include "game/Util.hpp"
#include "game/gui/shared/Hint.hpp"
#include "game/modules/interactive/Scroll.hpp"
#include "game/scenes/ControlsMenu.hpp"
#include "game/utils/SoundUtil.hpp"
#include "platform/app/MainThread.hpp"
#include "platform/app/WindowControl.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/EngineSound.hpp"
#include "platform/engine/KeyCodes.hpp"
#include "platform/locale/LocaleTables.hpp"

namespace scenes {

using gui::shared::Hint;
using modules::interactive::Scroll;
using platform::core::FieldAccess;
using platform::core::Value;
using platform::engine::EngineInput;
using utils::SoundUtil;

namespace {

/// A number of the record: Int or Float as it is, Bool 0 or 1, anything else (missing) 0.
double numberOf(const Value& v) {
    if (v.isInt() || v.isFloat() || v.isBool()) return v.toFloat();
    return 0.0;
}

/// A saved volume: 0.0 to 1.0 (a missing one reads 0). A value outside, or one that is no number
/// at all (a text, a list), keeps the default.
double volumeOf(const Value& v, const char* key) {
    if (!v.isNull() && !v.isInt() && !v.isFloat() && !v.isBool()) {
        PM_TRACE(std::string("The saved setting \"") + key + "\" is not a number: the default volume is kept", v);
        return 1.0;
    }
    const double volume = numberOf(v);
    if (volume >= 0.0 && volume <= 1.0) return volume;
    PM_TRACE(std::string("The saved setting \"") + key + "\" is out of range: the default volume is kept", v);
    return 1.0;
}

/// The largest zoom a saved record may ask for (256 x 160 at 64 is 16384 pixels wide); the
/// display may hold less, and then the zoom is held to what it holds.
constexpr int MAX_SAVED_ZOOM = 64;

/// The saved zoom: a whole number from 0 (automatic) to MAX_SAVED_ZOOM; anything else is automatic.
int zoomOf(const Value& v) {
    const double zoom = numberOf(v);
    if (zoom >= 0.0 && zoom < MAX_SAVED_ZOOM + 1) return static_cast<int>(zoom);
    PM_TRACE("The saved setting \"zoomLevel\" is out of range: the zoom is automatic", v);
    return 0;
}

/// The key codes of a saved input group, or nothing when one of them is not a key or there are
/// none: a group left without keys would lock a keyboard player out of every menu for good.
std::optional<std::vector<int>> keysOf(const Value& list, const std::string& group) {
    if (!list.isArray()) return std::nullopt;
    if (list.size() == 0) {
        PM_TRACE("The saved keys of \"" + group + "\" are empty: the group keeps its keys");
        return std::nullopt;
    }
    std::vector<int> keys;
    for (std::size_t n = 0; n < list.size(); ++n) {
        const Value key = list[n];
        const double code = key.isInt() || key.isFloat() ? key.toFloat() : -1.0;
        if (!(code >= 1.0 && code < platform::engine::KeyCodes::maxCode + 1)) {
            PM_TRACE("The saved keys of \"" + group + "\" hold an invalid key code: the group keeps its keys", key);
            return std::nullopt;
        }
        keys.push_back(static_cast<int>(code));
    }
    return keys;
}

bool hasArgument(const char* name) { return std::find(Main::args.begin(), Main::args.end(), name) != Main::args.end(); }

constexpr const char* AGGREGATE_GROUP = "keyboardControls";

}  // namespace

void SettingsRecord::boot() {
    minimalUI = true;
    zoomLevel = 0;
    unsaved = false;
}

void SettingsRecord::changed() { unsaved = true; }

void SettingsRecord::saveOnExit() {
    // Keys chosen on the controls screen are bound when it ends; the program ending on it ends it.
    if (Main::instance && Scenes::controls && Main::instance->get_scene() == Scenes::controls)
        if (auto* controls = dynamic_cast<ControlsMenu*>(Scenes::controls.get())) controls->applyChanges();
    if (unsaved && SaveManager::so) SaveManager::save();
}

void SettingsRecord::applyZoom() {
    if (!platform::app::MainThread::isCurrent()) {
        platform::app::MainThread::post(&SettingsRecord::applyZoom);
        return;
    }
    const int max = Main::displayZoom();
    if (zoomLevel > max && max >= 1) {
        PM_TRACE("The saved zoom " + std::to_string(zoomLevel) + " does not fit the display: it is " + std::to_string(max));
        zoomLevel = max;
    }
    if (Main::instance) Main::instance->setZoomLevel(zoomLevel);
}

void SettingsRecord::save(const Value& record) {
    unsaved = false;
    record.set("sfxMute", Value(SoundUtil::sfxMuted));
    record.set("sfx", Value(SoundUtil::sfx));
    record.set("musicMute", Value(SoundUtil::musicMuted));
    record.set("music", Value(SoundUtil::music));
    record.set("captionsEnabled", Value(Hint::captionsEnabled));
    record.set("showHints", Value(Scroll::showHints));
    record.set("zoomLevel", Value(zoomLevel));
    record.set("fullscreen", Value(Util::window && Util::window->fullscreen()));
    Value controls = Value::object();
    for (const auto& [group, keys] : EngineInput::groups()) {
        Value list = Value::array();
        for (const int key : keys) list.push(Value(key));
        controls.set(group, list);
    }
    record.set("controls", controls);
    record.set("minimalUI", Value(minimalUI));
    record.set("locale", Value(LocaleImpl::tongue ? LocaleImpl::tongue->locale() : LocaleImpl::prefferLanguage));
}

void SettingsRecord::loadSettings(const Value& record) {
    SoundUtil::sfxMuted = record.get("sfxMute").toBool();
    SoundUtil::sfx = volumeOf(record.get("sfx"), "sfx");
    SoundUtil::musicMuted = record.get("musicMute").toBool();
    SoundUtil::music = volumeOf(record.get("music"), "music");
    Hint::captionsEnabled = record.get("captionsEnabled").toBool();
    Scroll::showHints = record.get("showHints").toBool();
    // The engine's sound state belongs to the main thread: from the boot worker the volumes are
    // handed over and set before the first frame after the boot step.
    const double sfxVolume = SoundUtil::sfxMuted ? 0.0 : SoundUtil::sfx;
    const double musicVolume = SoundUtil::musicMuted ? 0.0 : SoundUtil::music;
    auto setTypeVolumes = [sfxVolume, musicVolume] {
        platform::engine::EngineSound::setVolume("sfx", sfxVolume);
        platform::engine::EngineSound::setVolume("music", musicVolume);
    };
    if (platform::app::MainThread::isCurrent())
        setTypeVolumes();
    else
        platform::app::MainThread::post(setTypeVolumes);

    Util::setFullscreen((record.get("fullscreen").toBool() && !hasArgument("-windowed")) || hasArgument("-fullscreen"));

    zoomLevel = zoomOf(record.get("zoomLevel"));
    applyZoom();

    const Value controls = record.get("controls");
    if (!controls.isObject()) {
        Boot::bootControls();
    } else {
        // Every saved group is defined with its keys as saved, a name the game does not use as
        // a group of its own.
        for (const std::string& group : FieldAccess::fields(controls)) {
            // The aggregate group is rebuilt from the others below, so that a key bound since
            // it was saved joins it.
            if (group == AGGREGATE_GROUP) continue;
            // A damaged entry keeps the group's current keys rather than unbinding it.
            if (auto keys = keysOf(controls.get(group), group)) EngineInput::define(group, std::move(*keys));
        }
        updateMapping();
    }

    minimalUI = record.get("minimalUI").toBool();
    if (record.has("locale") && record.get("locale").isText()) LocaleImpl::prefferLanguage = record.get("locale").asText();
}

void SettingsRecord::defaultSettings() { Util::setFullscreen(!hasArgument("-windowed")); }

void SettingsRecord::updateMapping() {
    std::vector<int> all;
    for (const auto& [group, keys] : EngineInput::groups())
        if (group != AGGREGATE_GROUP) all.insert(all.end(), keys.begin(), keys.end());
    EngineInput::define(AGGREGATE_GROUP, std::move(all));
}

}  // namespace scenes
