#pragma once
// The registry of the scene instances that have no static of their own class, and the story
// sequences: chains of cutscene players, each made fresh with one script, a scene to return to,
// a completion callback or both, and made the engine's scene (the switch happens at the next
// engine update, so the scene current when a sequence starts stays current while it runs).
//
// The endings: the outro (normal, which unlocks "THE_GAME") or the secret outro, then the
// credits, then the in-game scene again with the room "station" (normal) or "8" (secret, the
// hero on cell 0, 0) fading in from white, and the title menu shown one frame later.

#include <memory>

#include "game/scenes/CutsceneMenu.hpp"
#include "game/scenes/GlobalScene.hpp"
#include "platform/engine/EngineScene.hpp"

namespace scenes {
class GameScene;
class MapNode;
}  // namespace scenes

class Scenes {
public:
    /// The backdrop scene; null until the last boot step makes it.
    static inline std::shared_ptr<scenes::GlobalScene> global;
    /// The pause, language and controls screens; null until the last boot step makes them.
    static inline std::shared_ptr<platform::engine::EngineScene> pause;
    static inline std::shared_ptr<platform::engine::EngineScene> locales;
    static inline std::shared_ptr<platform::engine::EngineScene> controls;
    /// The achievements screen; null until the last boot step makes it.
    static inline std::shared_ptr<platform::engine::EngineScene> achievements;
    /// The world-map, hints, diary and artefacts screens as the menu hotkeys and the tab bar open
    /// them; null until the last boot step makes them.
    static inline std::shared_ptr<platform::engine::EngineScene> map;
    static inline std::shared_ptr<platform::engine::EngineScene> hints;
    static inline std::shared_ptr<platform::engine::EngineScene> diary;
    static inline std::shared_ptr<platform::engine::EngineScene> artefacts;

    static constexpr const char* INTRO_SCRIPT = "assets/intro/script.txt";
    static constexpr const char* CREDITS_SCRIPT = "assets/credits/credits_script.txt";
    static constexpr const char* OUTRO_SCRIPT = "assets/credits/outro.txt";
    static constexpr const char* SECRET_OUTRO_SCRIPT = "assets/credits/outro2.txt";

    /// The intro, returning to `returnScene`; the caller may set the player's doneCallback.
    static std::shared_ptr<scenes::CutsceneMenu> intro(std::shared_ptr<platform::engine::EngineScene> returnScene);
    /// The credits with neither a return scene nor a callback.
    static std::shared_ptr<scenes::CutsceneMenu> makeCredits();
    /// The credits, returning to the scene current now.
    static void credits();
    /// The outro alone, returning to `returnScene`.
    static void outro(std::shared_ptr<platform::engine::EngineScene> returnScene);

    static void normalEnding();
    static void normalEndingCredits();
    static void normalEndingFinish();
    static void secretEnging();
    static void secretEndingCredits();
    static void secretEndingFinish();

private:
    static void setScene(std::shared_ptr<platform::engine::EngineScene> scene);
    static std::shared_ptr<scenes::CutsceneMenu> play(const char* script);
    static std::shared_ptr<scenes::GameScene> inGameScene();
    /// The room of an ending; Error when the world map has none of that name.
    static std::shared_ptr<scenes::MapNode> endingRoom(const char* name);
    /// The end of an ending, once the in-game scene is current again: the room, fading in from
    /// white, with the title menu queued for the next frame.
    static void comeBack(scenes::GameScene& game, const std::shared_ptr<scenes::MapNode>& room);
};
