#pragma once
// An asset layer served from memory, installed for the length of a test.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/AssetAccess.hpp"

namespace localetest {

class MemoryLocaleAssets : public platform::display::AssetAccess {
public:
    MemoryLocaleAssets() : AssetAccess("/nonexistent-asset-root") {}

    void put(const std::string& path, const std::string& text) {
        files[path] = std::vector<std::uint8_t>(text.begin(), text.end());
    }
    bool exists(const std::string& path, const std::string& = "") const override { return files.contains(path); }

    std::map<std::string, std::vector<std::uint8_t>> files;

protected:
    bool readFile(const std::string& path, std::vector<std::uint8_t>& out) const override {
        auto it = files.find(path);
        if (it == files.end()) return false;
        out = it->second;
        return true;
    }
};

/// Installs a fresh memory asset layer and removes it again.
struct InstalledAssets {
    InstalledAssets() : assets(std::make_shared<MemoryLocaleAssets>()) {
        platform::display::AssetAccess::setInstance(assets);
    }
    ~InstalledAssets() { platform::display::AssetAccess::setInstance(nullptr); }
    std::shared_ptr<MemoryLocaleAssets> assets;
};

}  // namespace localetest
