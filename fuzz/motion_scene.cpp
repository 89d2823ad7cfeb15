// Motion-scene files on arbitrary text, read as a cutscene's "@SCENE:" reads them, then shown
// and played to their end, frame by frame, on the cutscene player's scene. The sample's pictures
// are in the atlas. An error naming the file is the expected answer to bad input; any other
// exception, a crash, a leak or a hang is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "FuzzAssets.hpp"
#include "game/scenes/CutsceneMenu.hpp"
#include "game/scenes/introScenes/MotionScene.hpp"
#include "platform/core/Error.hpp"
#include "platform/engine/EngineGlobals.hpp"

namespace {

constexpr const char* SCENE = "assets/intro/scene.json";

fuzzing::FuzzAssets& assets() {
    static fuzzing::FuzzAssets& installed = []() -> fuzzing::FuzzAssets& {
        auto& a = fuzzing::FuzzAssets::installed();
        // The motion scene's pictures, and the cutscene player's own.
        a.installAtlas({scenes::introScenes::MotionScene::BORDER, "assets/intro/bird", "assets/intro/hills",
                        "assets/intro/moon", "assets/intro/bg.png", "assets/gui/dialog/back.png",
                        "assets/gui/dialog/back_hover.png", "assets/gui/dialog/next.png",
                        "assets/gui/dialog/next_hover.png"});
        return a;
    }();
    return installed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    assets().files[SCENE] = std::string(reinterpret_cast<const char*>(data), size);
    auto menu = std::make_shared<scenes::CutsceneMenu>();
    try {
        auto part = std::make_shared<scenes::introScenes::MotionScene>(SCENE);
        part->init(*menu, platform::core::Value::object());
        part->show();
        // Ten seconds of frames at most: the scene's motions run, and its end may come.
        platform::engine::EngineGlobals::elapsed = 1.0 / 60;
        for (int frame = 0; frame < 600; ++frame) {
            menu->updateLists();
            menu->update();
        }
        part->hide();
        menu->updateLists();
    } catch (const platform::core::Error& e) {
        if (e.text().rfind(SCENE, 0) != 0) {  // every error names the file
            std::fprintf(stderr, "%s\n", e.what());
            std::abort();
        }
    }
    return 0;
}
