#pragma once
// The end-of-demo screen: four lines of text fading in over one second on a dark blue backdrop.
// Made once at boot (EndingScene::create, kept in EndingScene::i); the full game never switches
// to it, and it takes no input.

#include <memory>

#include "game/render/BlitText.hpp"
#include "game/scenes/SceneWrapper.hpp"

namespace scenes {

class EndingScene : public SceneWrapper {
    PM_CLASS(EndingScene)
public:
    static constexpr const char* TEXT = "THANKS\nFOR PLAYING.\nEND OF DEMO.\nYOU FAILED.";
    static constexpr std::uint32_t BACKGROUND = 0xFF1C374E;

    /// The scene with its text on layer 0 at (0, 30). Use create, which also sets i.
    EndingScene();
    /// Makes the scene and keeps it in i.
    static std::shared_ptr<EndingScene> create();

    /// The backdrop takes its colour at once and the text starts invisible; the engine scene's
    /// own begin does not run.
    void begin() override;
    /// The scene's step, then the text's alpha grows by the frame's elapsed time up to 1.
    void update() override;

    static inline std::shared_ptr<EndingScene> i;
    std::shared_ptr<render::BlitText> text;
};

}  // namespace scenes
