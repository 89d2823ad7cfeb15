#pragma once
// A save folder of its own for a test that boots the whole program in-process. The boot opens
// "data.sav" beside the program unless a store is already open, and test programs run side by
// side from the same build folder, so each takes a fresh folder named after its process.
#include <unistd.h>
#include <filesystem>
#include <string>
#include "game/SaveManager.hpp"
#include "game/utils/CustomSharedObject.hpp"

namespace e2e {

class PrivateSaveFolder {
public:
    /// Makes an empty folder under `buildFolder`/e2e-work and opens the store there (call before the boot).
    PrivateSaveFolder(const std::filesystem::path& buildFolder, const std::string& label)
        : folder_(buildFolder / "e2e-work" / (label + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        SaveManager::so = utils::CustomSharedObject::getLocal("data", "/", false, folder_.string());
    }
    /// Closes the store and removes the folder.
    ~PrivateSaveFolder() {
        SaveManager::so = nullptr;
        SaveManager::localStates->clear();
        SaveManager::globalStates->clear();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    PrivateSaveFolder(const PrivateSaveFolder&) = delete;
    PrivateSaveFolder& operator=(const PrivateSaveFolder&) = delete;

    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

}  // namespace e2e
