#pragma once
// The cutscene player: plays one cutscene script, then switches the engine to its return scene
// (`backScene`) if it has one and calls its completion callback (`doneCallback`) if it has one.
// Minimal: `loadScript` only records the script's path and nothing is played; `finish` does what
// the player does once it has applied the last command of its script.

#include <memory>
#include <string>

#include "platform/core/Callback.hpp"
#include "platform/engine/EngineScene.hpp"

namespace scenes {

class CutsceneMenu : public platform::engine::EngineScene {
    PM_CLASS(CutsceneMenu)
public:
    CutsceneMenu() = default;

    /// Reads the cutscene script at that asset path into the player's command list.
    void loadScript(const std::string& path);
    /// The end of the script: the engine's scene becomes `backScene` when it is set (queued, as
    /// every scene switch), then `doneCallback` runs when it is set.
    void finish();

    /// The path given to loadScript; empty before.
    std::string scriptPath;
    /// The scene to return to at the end, or null.
    std::shared_ptr<platform::engine::EngineScene> backScene;
    /// Called at the end, after the switch to backScene; may be empty.
    platform::core::Callback<> doneCallback;
};

}  // namespace scenes
