#pragma once
// The cutscene player: the scene that plays one cutscene script. A new one is made for each
// cutscene; its caller loads the script, sets `backScene` and/or `doneCallback` and makes it
// the engine's scene. Playback starts when the scene begins. Commands without a page (music,
// sounds, shake, colours, flags) run at once; a text page or a program part stays until it asks
// for the next command. Changes that involve a program part fade through a white overlay
// (0.5 s in, the change while the screen is covered, 0.5 s out) unless the incoming command is
// fast or played instantly. During the cutscene the music plays at the effects volume, even
// when music is switched off; `end` restores the music settings and the click-sound switch.
//
// Script format (loadScript): the text is split into entries at every "//"; each entry is
// trimmed. An entry starting with "@" is a directive, one starting with "#" a text page keyed by
// the entry, anything else (also an empty entry) a text page keyed by `key` and a running page
// number. A malformed directive, a program part that cannot be made, or a part whose data fails
// to load raises core::Error naming the script file and the entry's line.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/render/ExtStamp.hpp"
#include "game/scenes/SceneWrapper.hpp"
#include "game/scenes/introScenes/CutsceneMode.hpp"
#include "game/scenes/introScenes/ICutscene.hpp"
#include "game/scenes/introScenes/ScriptCommand.hpp"
#include "game/scenes/motions/AlphaTween.hpp"
#include "platform/core/Callback.hpp"
#include "platform/engine/EngineEntity.hpp"

namespace scenes::introScenes {
class TextCutscene;
}

namespace scenes {

class CutsceneMenu : public SceneWrapper {
    PM_CLASS(CutsceneMenu)
public:
    using ScriptCommand = introScenes::ScriptCommand;
    using CommandPtr = std::shared_ptr<ScriptCommand>;

    /// Seconds of each half of the overlay fade.
    static constexpr double FADE_TIME = 0.5;

    /// The text-page part and the fade overlay (the white picture stretched over the screen).
    CutsceneMenu();
    ~CutsceneMenu() override;

    void begin() override;
    void end() override;
    /// The scene's step; with escapeSkip, the back input ends the cutscene at once.
    void update() override;

    /// Reads the cutscene script at that asset path into `script`, creating and initialising
    /// its program parts.
    void loadScript(const std::string& path);

    /// Plays the next command (passing `instant` on), or runs the end actions after the last.
    void next(bool instant = false);
    /// Takes the next command without playing it; after the last runs the end actions and
    /// gives null.
    CommandPtr nextCommand();
    /// Passes over every command up to the next anchor and plays from there; without one, ends.
    void skip();
    /// Goes back to the anchor before the one that introduced the current page and plays on
    /// from there; false, with nothing changed, when a back stop lies in between.
    bool revert();
    /// Plays one command; `instant` applies it without a fade.
    void applyCommand(const CommandPtr& command, bool instant);
    /// Fades the overlay in and applies the command once the screen is covered; null does nothing.
    void fade(const CommandPtr& command);
    /// Completion of the overlay's fade.
    void onFaded(platform::engine::EngineTween& tween);
    /// Hides the page or part shown now, ahead of a new mode.
    void hidePrev(introScenes::CutsceneMode mode);
    /// The end actions: backScene becomes the engine's scene (when set), then doneCallback runs
    /// (when set). They run once; afterwards next, nextCommand, skip and revert do nothing.
    void finish();

    std::string path;
    std::string key;
    std::vector<CommandPtr> script;
    int scriptCaret = 0;
    introScenes::CutsceneMode mode = introScenes::CutsceneMode::MNone;
    std::shared_ptr<introScenes::TextCutscene> text;
    std::shared_ptr<introScenes::ICutscene> program;
    std::shared_ptr<platform::engine::EngineScene> backScene;
    platform::core::Callback<> doneCallback;
    std::shared_ptr<platform::engine::EngineEntity> fadingEnt;
    std::shared_ptr<render::ExtStamp> fadingScreen;
    std::shared_ptr<motions::AlphaTween> fadingAlpha;
    CommandPtr fadingCommand;
    double musicVolume = 1.0;
    bool musicMute = false;
    bool escapeSkip = false;
    /// The path given to loadScript; empty before.
    std::string scriptPath;

private:
    /// Reads one trimmed entry of the script; `where` is "<script path>:<line>" for trace lines.
    void readEntry(const std::string& entry, const std::string& where);
    /// The click-sound switch as it was at begin.
    bool clicksoundAtBegin_ = true;
    bool finished_ = false;
    // Reader state.
    std::optional<std::string> readIcon_;
    double readDelay_ = 0;
    std::string readFont_;
    bool readSkipText_ = true;
    bool readDefFast_ = false;
    bool readFast_ = false;
    int readPage_ = 0;
};

}  // namespace scenes
