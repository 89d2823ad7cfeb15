#include "platform/app/SteamApi.hpp"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <mutex>

#include "platform/core/FileAccess.hpp"
#include "platform/core/Value.hpp"
#include "platform/display/SystemServices.hpp"
#include "platform/formats/TextSerializer.hpp"
#include "platform/formats/TextUnserializer.hpp"

namespace platform::app {

using core::FileAccess;
using core::Value;

namespace {

constexpr const char* kFileName = "achievements.local";

struct State {
    std::mutex lock;
    bool active = false;
    std::string path;
    Value achievements = Value::object();
};

State& state() {
    static State s;
    return s;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

Value entryOf(State& s, const std::string& id) {
    Value entry = s.achievements.get(id);
    if (!entry.isObject()) {
        entry = Value::object({{"achieved", false}, {"current", 0}, {"maximum", 0}});
        s.achievements.set(id, entry);
    }
    return entry;
}

bool save(State& s) {
    if (s.path.empty()) return false;
    try {
        const std::string temporary = s.path + ".tmp";
        FileAccess::writeText(temporary, formats::TextSerializer::run(s.achievements));
        std::filesystem::rename(temporary, s.path);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

Value load(const std::string& path) {
    try {
        if (!FileAccess::exists(path)) return Value::object();
        formats::TextUnserializer reader(FileAccess::readText(path), nullptr);
        Value value = reader.unserialize();
        if (value.isObject()) return value;
    } catch (const std::exception&) {
    }
    return Value::object();
}

}  // namespace

void SteamApi::init(std::uint32_t, const std::string& folder) {
    State& s = state();
    std::lock_guard guard(s.lock);
    const std::string base = folder.empty() ? display::SystemServices::applicationDirectory() : folder;
    s.path = base + "/" + kFileName;
    s.achievements = load(s.path);
    s.active = true;
}

bool SteamApi::active() {
    State& s = state();
    std::lock_guard guard(s.lock);
    return s.active;
}

std::string SteamApi::languageFor(const std::string& requested, const std::string& locale) {
    if (!requested.empty()) return requested;
    if (locale.rfind("ru", 0) == 0) return "russian";
    if (locale.rfind("zh_CN", 0) == 0) return "schinese";
    return "english";
}

std::string SteamApi::getCurrentGameLanguage() {
    std::string locale = environment("LC_ALL");
    if (locale.empty()) locale = environment("LANG");
    return languageFor(environment("PELLMOOR_STEAM_LANGUAGE"), locale);
}

bool SteamApi::getAchievement(const std::string& id) {
    State& s = state();
    std::lock_guard guard(s.lock);
    const Value entry = s.achievements.get(id);
    return entry.isObject() && entry.get("achieved").toBool();
}

bool SteamApi::setAchievement(const std::string& id) {
    State& s = state();
    std::lock_guard guard(s.lock);
    entryOf(s, id).set("achieved", true);
    return save(s);
}

bool SteamApi::indicateAchievementProgress(const std::string& id, int current, int maximum) {
    State& s = state();
    std::lock_guard guard(s.lock);
    const Value entry = entryOf(s, id);
    entry.set("current", current);
    entry.set("maximum", maximum);
    return save(s);
}

int SteamApi::achievementProgress(const std::string& id) {
    State& s = state();
    std::lock_guard guard(s.lock);
    const Value entry = s.achievements.get(id);
    return entry.isObject() ? entry.get("current").toInt() : 0;
}

void SteamApi::onEnterFrame() {}

std::string SteamApi::storagePath() {
    State& s = state();
    std::lock_guard guard(s.lock);
    return s.path;
}

}  // namespace platform::app
