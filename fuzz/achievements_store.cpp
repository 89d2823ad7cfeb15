// The store client's achievements file on arbitrary bytes, then one achievement unlocked as the
// game unlocks it. A file that reads stays where it is, and every achievement it holds as
// achieved is still achieved after the new one is written and the file read again; a file that
// does not read, or holds what cannot be written back, is moved aside byte for byte and never
// written over. A crash, a leak, a hang,
// an exception or a broken rule is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzScratch.hpp"
#include "game/utils/integrations/IntegrationSteam.hpp"
#include "platform/app/SteamApi.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/core/FileAccess.hpp"
#include "platform/formats/TextSerializer.hpp"
#include "platform/formats/TextUnserializer.hpp"

namespace fs = std::filesystem;
using platform::app::SteamApi;
using platform::core::FileAccess;
using platform::core::Value;
using utils::integrations::IntegrationSteam;

namespace {

const fs::path& folder() {
    static const fuzzing::FuzzScratch scratch("pm_fuzz_achievements_", "");
    static const bool made = fs::create_directories(scratch.path());
    (void)made;
    return scratch.path();
}

/// The ids that the text holds as achieved, when it reads as an object; read independently of
/// the store, with the same reader and no classes.
std::vector<std::string> achievedIn(const std::string& text) {
    std::vector<std::string> ids;
    try {
        platform::formats::TextUnserializer reader(text, nullptr);
        const Value value = reader.unserialize();
        if (!value.isObject()) return ids;
        // A record that cannot be written back counts as damaged.
        platform::formats::TextSerializer::run(value);
        for (const std::string& id : platform::core::FieldAccess::fields(value)) {
            const Value entry = value.get(id);
            if (entry.isObject() && entry.get("achieved").toBool()) ids.push_back(id);
        }
    } catch (const std::exception&) {
    }
    return ids;
}

std::string readOrEmpty(const fs::path& path) {
    return fs::is_regular_file(path) ? FileAccess::readText(path.string()) : std::string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const auto& entry : fs::directory_iterator(folder())) fs::remove_all(entry.path());
    const fs::path file = folder() / "achievements.local";
    const fs::path aside = folder() / "achievements.local.unreadable-1";
    FileAccess::writeText(file.string(), bytes);
    const std::vector<std::string> before = achievedIn(bytes);

    SteamApi::init(1, folder().string());
    const bool damaged = SteamApi::storeDamaged();
    if (damaged ? (fs::exists(file) || readOrEmpty(aside) != bytes) : readOrEmpty(file) != bytes) std::abort();
    if (damaged && !before.empty()) std::abort();
    for (const std::string& id : before)
        if (!IntegrationSteam::hasAchievement(id)) std::abort();

    if (!IntegrationSteam::unlockAchievement("fuzz")) std::abort();
    if (damaged && readOrEmpty(aside) != bytes) std::abort();
    SteamApi::init(1, folder().string());
    if (SteamApi::storeDamaged() || !IntegrationSteam::hasAchievement("fuzz")) std::abort();
    for (const std::string& id : before)
        if (!IntegrationSteam::hasAchievement(id)) std::abort();
    return 0;
}
