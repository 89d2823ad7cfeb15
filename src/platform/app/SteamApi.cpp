#include "platform/app/SteamApi.hpp"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include "platform/core/AtomicFile.hpp"
#include "platform/core/FileAccess.hpp"
#include "platform/core/KeepAside.hpp"
#include "platform/core/TraceLog.hpp"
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
    /// A damaged file that is still to be moved out of the way before the next write.
    std::vector<core::KeepAside::File> damaged;
    std::vector<std::string> keptAside;
    bool storeDamaged = false;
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
    // A damaged file is never written over: until it is out of the way nothing is written.
    s.damaged = core::KeepAside::move(s.damaged, s.keptAside, "the achievements are not written");
    if (!s.damaged.empty()) return false;
    try {
        core::AtomicFile::replace(s.path, formats::TextSerializer::run(s.achievements));
        return true;
    } catch (const std::exception& e) {
        PM_TRACE(std::string("The achievements could not be written: ") + e.what());
        return false;
    }
}

/// The achievements the file holds. Anything at the path that does not read as an object of
/// achievements, or holds a value that cannot be written back, is damaged: nothing is read from it.
Value load(const std::string& path, bool& damaged) {
    damaged = false;
    std::error_code error;
    if (std::filesystem::symlink_status(path, error).type() == std::filesystem::file_type::not_found)
        return Value::object();
    try {
        formats::TextUnserializer reader(FileAccess::readText(path), nullptr);
        Value value = reader.unserialize();
        if (value.isObject()) {
            // What cannot be written back would make every later write fail.
            formats::TextSerializer::run(value);
            return value;
        }
        PM_TRACE("The achievements file " + path + " holds no achievements");
    } catch (const std::exception& e) {
        PM_TRACE("The achievements file " + path + " cannot be read: " + e.what());
    }
    damaged = true;
    return Value::object();
}

}  // namespace

void SteamApi::init(std::uint32_t, const std::string& folder) {
    State& s = state();
    std::lock_guard guard(s.lock);
    const std::string base = folder.empty() ? display::SystemServices::applicationDirectory() : folder;
    s.path = base + "/" + kFileName;
    // A write cut short by a crash leaves its temporary file; the file it was to replace is whole.
    if (core::AtomicFile::removeTemporary(s.path))
        PM_TRACE("Removed the unfinished achievements file " + core::AtomicFile::temporaryPath(s.path));
    s.achievements = load(s.path, s.storeDamaged);
    s.damaged.clear();
    s.keptAside.clear();
    if (s.storeDamaged)
        s.damaged = core::KeepAside::move({{s.path, "unreadable"}}, s.keptAside, "the achievements are not written");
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

bool SteamApi::storeDamaged() {
    State& s = state();
    std::lock_guard guard(s.lock);
    return s.storeDamaged;
}

std::string SteamApi::storagePath() {
    State& s = state();
    std::lock_guard guard(s.lock);
    return s.path;
}

}  // namespace platform::app
