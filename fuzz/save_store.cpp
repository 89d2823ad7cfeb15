// The save store on arbitrary files, then what the game does with the record it opens: the
// settings record applied as at boot, and every room save (and the game scene's own save)
// restored onto a list of entities, in order and by guid, as local and as global records.
// The first byte chooses the files: 0 the rest is "data.sav"; 1 the rest is "data.sav.bak"
// beside a cut "data.sav"; 2 the second byte splits the rest into the two files.
// A crash, a leak, a hang or an exception other than the end-of-data error of a room save is a
// finding; the store must never fail to open.

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FuzzScratch.hpp"
#include "game/SaveManager.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/scenes/OptionsMenu.hpp"
#include "game/utils/CustomSharedObject.hpp"
#include "game/utils/SaveState.hpp"
#include "platform/app/MainThread.hpp"
#include "platform/core/ByteBuffer.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/core/FileAccess.hpp"

namespace fs = std::filesystem;
using platform::core::Value;

namespace {

const fs::path& folder() {
    static const fuzzing::FuzzScratch scratch("pm_fuzz_save_", "");
    static const bool made = [] {
        fs::create_directories(scratch.path());
        // Applying settings without key bindings reads "joystick.sav" in the current folder.
        fs::current_path(scratch.path());
        return true;
    }();
    (void)made;
    return scratch.path();
}

void write(const char* name, const std::string& bytes) {
    platform::core::FileAccess::writeText((folder() / name).string(), bytes);
}

/// Restores a room save onto as many entities as it says it holds (a few at most).
void restore(const Value& stream) {
    if (!stream.isBytes()) return;
    const auto bytes = stream.asBytes();
    std::uint32_t count = 0;
    if (bytes->length() >= 8) {
        const auto raw = bytes->data();
        count = static_cast<std::uint32_t>(raw[4]) << 24 | static_cast<std::uint32_t>(raw[5]) << 16 |
                static_cast<std::uint32_t>(raw[6]) << 8 | raw[7];
    }
    utils::SaveState::EntityList entities;
    for (std::uint32_t i = 0; i < std::min<std::uint32_t>(count, 4); ++i) {
        auto e = std::make_shared<objects::ModularEntity>();
        e->guid = static_cast<int>(i);
        e->request<modules::base::GridModule>();
        entities.push_back(e);
    }
    for (const bool global : {false, true}) {
        for (const bool sequential : {false, true}) {
            utils::SaveState save;
            save.isGlobal = global;
            auto copy = std::make_shared<platform::core::ByteBuffer>(*bytes);
            copy->setPosition(0);
            save.set_stream(copy);
            try {
                save.load(entities, nullptr, sequential);
            } catch (const platform::core::EOFError&) {
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    // The files of the last input (and what the store moved aside) go; the folder stays.
    for (const auto& entry : fs::directory_iterator(folder())) fs::remove_all(entry.path());
    switch (data[0] % 3) {
        case 0: write("data.sav", rest); break;
        case 1:
            write("data.sav", "\x01");
            write("data.sav.bak", rest);
            break;
        default: {
            const std::size_t split = rest.empty() ? 0 : static_cast<unsigned char>(rest[0]) % rest.size();
            write("data.sav", rest.substr(0, split));
            write("data.sav.bak", rest.substr(split));
        }
    }
    const auto store = utils::CustomSharedObject::getLocal("data", "/", false, folder().string());
    SaveManager::so = store;
    try {
        SaveManager::loadSettings();
    } catch (const platform::core::Error&) {
        // A settings record of the wrong shape may be refused; it must not crash.
    }
    platform::app::MainThread::drain();
    const Value record = store->data;
    for (const char* key : {"localStates", "globalStates"}) {
        const Value states = record.get(key);
        if (!states.isObject()) continue;
        for (const std::string& name : platform::core::FieldAccess::fields(states)) restore(states.get(name));
    }
    restore(record.get("reset"));
    SaveManager::so = nullptr;
    return 0;
}
