/*
 * Keeps the program-wide font names as name and asset id pairs in one vector, with a single mutex
 * guarding every access. add replaces the id of a name that is already present in its place, so
 * names() keeps the order of first registration; lookups walk the list.
 */
#include "platform/display/FontRegistry.hpp"

#include <mutex>
#include <utility>

namespace platform::display {

namespace {

std::mutex registryLock;

std::vector<std::pair<std::string, std::string>>& registry() {
    static std::vector<std::pair<std::string, std::string>> fonts;
    return fonts;
}

}  // namespace

void FontRegistry::add(const std::string& name, const std::string& assetId) {
    std::lock_guard lock(registryLock);
    for (auto& entry : registry()) {
        if (entry.first == name) {
            entry.second = assetId;
            return;
        }
    }
    registry().emplace_back(name, assetId);
}

std::optional<std::string> FontRegistry::find(const std::string& name) {
    std::lock_guard lock(registryLock);
    for (const auto& entry : registry())
        if (entry.first == name) return entry.second;
    return std::nullopt;
}

std::vector<std::string> FontRegistry::names() {
    std::lock_guard lock(registryLock);
    std::vector<std::string> out;
    for (const auto& entry : registry()) out.push_back(entry.first);
    return out;
}

}  // namespace platform::display
