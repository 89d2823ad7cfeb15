#include "game/scenes/SettingsRecord.hpp"

#include <algorithm>

#include "game/Boot.hpp"
#include "game/LocaleImpl.hpp"
#include "game/Main.hpp"
#include "game/Util.hpp"
#include "game/gui/shared/Hint.hpp"
#include "game/modules/interactive/Scroll.hpp"
#include "game/utils/SoundUtil.hpp"
#include "platform/app/MainThread.hpp"
#include "platform/app/WindowControl.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/EngineSound.hpp"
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

bool hasArgument(const char* name) { return std::find(Main::args.begin(), Main::args.end(), name) != Main::args.end(); }

constexpr const char* AGGREGATE_GROUP = "keyboardControls";

}  // namespace

void SettingsRecord::boot() {
    minimalUI = true;
    zoomLevel = 0;
}

void SettingsRecord::save(const Value& record) {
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
    SoundUtil::sfx = numberOf(record.get("sfx"));
    SoundUtil::musicMuted = record.get("musicMute").toBool();
    SoundUtil::music = numberOf(record.get("music"));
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

    zoomLevel = record.get("zoomLevel").toInt();
    if (Main::instance) Main::instance->setZoomLevel(zoomLevel);

    const Value controls = record.get("controls");
    if (!controls.isObject()) {
        Boot::bootControls();
    } else {
        for (const std::string& group : FieldAccess::fields(controls)) {
            // The aggregate group is rebuilt from the others below, so that a key bound since
            // it was saved joins it.
            if (group == AGGREGATE_GROUP) continue;
            const Value list = controls.get(group);
            // A damaged entry keeps the group's current keys rather than unbinding it.
            if (!list.isArray()) continue;
            std::vector<int> keys;
            for (std::size_t n = 0; n < list.size(); ++n)
                if (list[n].isInt() || list[n].isFloat()) keys.push_back(list[n].toInt());
            EngineInput::define(group, std::move(keys));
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
