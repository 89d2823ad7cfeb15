#include "game/scenes/OptionsMenu.hpp"

#include <algorithm>

#include "game/Boot.hpp"
#include "game/LocaleImpl.hpp"
#include "game/Main.hpp"
#include "game/Util.hpp"
#include "game/gui/shared/Hint.hpp"
#include "game/utils/SoundUtil.hpp"
#include "platform/app/WindowControl.hpp"
#include "platform/core/ClassRegistry.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/locale/LocaleTables.hpp"

PM_REGISTER_CLASS(scenes::OptionsMenu, "scenes.OptionsMenu", platform::engine::EngineScene) {
    using T = scenes::OptionsMenu;
    using platform::core::Value;
    c.staticField("zoomLevel", [] { return T::zoomLevel; }, [](const Value& v) { T::zoomLevel = v.toInt(); });
    c.staticField("minimalUI", [] { return T::minimalUI; }, [](const Value& v) { T::minimalUI = v.toBool(); });
    c.staticField("i", [] { return platform::core::ValueConvert<std::shared_ptr<T>>::to(T::i); });
    c.staticMethod("save", [](const platform::core::Arguments& a) {
        T::save(a[0]);
        return Value();
    });
    c.staticMethod("loadSettings", [](const platform::core::Arguments& a) {
        T::loadSettings(a[0]);
        return Value();
    });
    c.staticMethod("defaultSettings", &T::defaultSettings);
    c.staticMethod("updateMapping", &T::updateMapping);
    c.method("updateZoom", &T::updateZoom);
}

namespace scenes {

using platform::core::FieldAccess;
using platform::core::Value;
using platform::engine::EngineInput;

namespace {

/// The class that owns a setting as a static Bool, when it is part of the program.
Value settingOwner(const char* className, const char* field) {
    const auto* owner = platform::core::ClassRegistry::findClass(className);
    if (!owner) return Value();
    const Value type(owner);
    return FieldAccess::has(type, field) ? type : Value();
}

bool readSetting(const char* className, const char* field, bool fallback) {
    const Value owner = settingOwner(className, field);
    return owner.isNull() ? fallback : FieldAccess::get(owner, field).toBool();
}

void writeSetting(const char* className, const char* field, bool& fallback, bool on) {
    fallback = on;
    const Value owner = settingOwner(className, field);
    if (!owner.isNull()) FieldAccess::set(owner, field, Value(on));
}

constexpr const char* SCROLL_CLASS = "modules.interactive.Scroll";

/// A number of the record: Int or Float as it is, Bool 0 or 1, anything else (missing) 0.
double numberOf(const Value& v) {
    if (v.isInt() || v.isFloat() || v.isBool()) return v.toFloat();
    return 0.0;
}

bool hasArgument(const char* name) { return std::find(Main::args.begin(), Main::args.end(), name) != Main::args.end(); }

constexpr const char* AGGREGATE_GROUP = "keyboardControls";

}  // namespace

bool OptionsMenu::captionsEnabled() { return gui::shared::Hint::captionsEnabled; }
void OptionsMenu::setCaptionsEnabled(bool on) { gui::shared::Hint::captionsEnabled = on; }
bool OptionsMenu::showHints() { return readSetting(SCROLL_CLASS, "showHints", showHintsFallback); }
void OptionsMenu::setShowHints(bool on) { writeSetting(SCROLL_CLASS, "showHints", showHintsFallback, on); }

void OptionsMenu::boot() {
    minimalUI = true;
    zoomLevel = 0;
}

void OptionsMenu::save(const Value& record) {
    using utils::SoundUtil;
    record.set("sfxMute", Value(SoundUtil::sfxMuted));
    record.set("sfx", Value(SoundUtil::sfx));
    record.set("musicMute", Value(SoundUtil::musicMuted));
    record.set("music", Value(SoundUtil::music));
    record.set("captionsEnabled", Value(captionsEnabled()));
    record.set("showHints", Value(showHints()));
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

void OptionsMenu::loadSettings(const Value& record) {
    using utils::SoundUtil;
    SoundUtil::sfxMuted = record.get("sfxMute").toBool();
    SoundUtil::sfx = numberOf(record.get("sfx"));
    SoundUtil::musicMuted = record.get("musicMute").toBool();
    SoundUtil::music = numberOf(record.get("music"));
    setCaptionsEnabled(record.get("captionsEnabled").toBool());
    setShowHints(record.get("showHints").toBool());
    // Minimal: the engine's sound types have no volumes yet; "sfx" and "music" get 0 when muted,
    // else SoundUtil's volume, once they do.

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

void OptionsMenu::defaultSettings() { Util::setFullscreen(!hasArgument("-windowed")); }

void OptionsMenu::updateMapping() {
    std::vector<int> all;
    for (const auto& [group, keys] : EngineInput::groups())
        if (group != AGGREGATE_GROUP) all.insert(all.end(), keys.begin(), keys.end());
    EngineInput::define(AGGREGATE_GROUP, std::move(all));
}

void OptionsMenu::load(const Value&) {}

}  // namespace scenes
