// The asset manifest on arbitrary bytes, read by the asset library as at start-up (from the
// working folder), then every id it lists asked for by kind and read. Damaged manifests and
// records are traced and passed over; reading an asset may fail with a core::Error naming it.
// Any other exception, a crash, a leak or a hang is a finding.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzScratch.hpp"
#include "game/DefaultAssetLibrary.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/FileAccess.hpp"
#include "platform/core/TraceLog.hpp"

namespace fs = std::filesystem;

namespace {

/// A folder of its own as the working folder (where the manifest is read) and program folder
/// (where the assets are), holding one asset file "a.txt".
const fs::path& folder() {
    static const fuzzing::FuzzScratch scratch("pm_fuzz_manifest_", "");
    static const bool made = [] {
        fs::create_directories(scratch.path());
        platform::core::FileAccess::writeText((scratch.path() / "a.txt").string(), "A");
        platform::core::TraceLog::setOutput([](const platform::core::Value&, const platform::core::TracePosition*) {});
        return true;
    }();
    (void)made;
    return scratch.path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::core::FileAccess::writeText((folder() / DefaultAssetLibrary::MANIFEST).string(),
                                          std::string(reinterpret_cast<const char*>(data), size));
    // A library is made afresh for each manifest, as at start-up (its tables only grow), in the
    // folder as the working folder; the fuzzer's own folder comes back after.
    const fs::path previous = fs::current_path();
    fs::current_path(folder());
    DefaultAssetLibrary assets(folder().string(), false);
    fs::current_path(previous);
    for (const std::string& id : assets.list()) {
        for (const char* kind : {"", "TEXT", "IMAGE", "SOUND", "BINARY"}) (void)assets.exists(id, kind);
        (void)assets.pathOf(id);
        (void)assets.kindOf(id);
        // Built-in fonts are files beside the program; the rest may name anything in the folder.
        if (assets.kindOf(id) == "FONT") continue;
        try {
            (void)assets.getBytes(id);
        } catch (const platform::core::Error&) {
        }
    }
    return 0;
}
