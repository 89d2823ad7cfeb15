#pragma once
// One command of a cutscene script: a tagged value whose kind decides which of the data fields
// it carries. The kinds without data (Acnhor, BackLimit, Shake) are shared single instances, and
// the player recognises anchors and back stops by comparing with them.

#include <memory>
#include <optional>
#include <string>

#include "game/scenes/introScenes/ICutscene.hpp"
#include "platform/core/ClassBuilder.hpp"

namespace scenes::introScenes {

class ScriptCommand : public platform::core::Object {
    PM_CLASS(ScriptCommand)
public:
    enum class Kind { Acnhor, BackLimit, Shake, Clicksound, Music, Sfx, Text, Program, SetBool, SetColor };

    explicit ScriptCommand(Kind kind) : kind(kind) {}

    static const std::shared_ptr<ScriptCommand>& Acnhor();
    static const std::shared_ptr<ScriptCommand>& BackLimit();
    static const std::shared_ptr<ScriptCommand>& Shake();
    static std::shared_ptr<ScriptCommand> Clicksound(bool on);
    static std::shared_ptr<ScriptCommand> Music(std::string name);
    static std::shared_ptr<ScriptCommand> Sfx(std::string name);
    static std::shared_ptr<ScriptCommand> Text(std::string text, std::optional<std::string> icon, std::string font,
                                               double delay, bool fast, bool skipText);
    static std::shared_ptr<ScriptCommand> Program(std::shared_ptr<ICutscene> part, bool fast);
    static std::shared_ptr<ScriptCommand> SetBool(std::string name, bool value);
    static std::shared_ptr<ScriptCommand> SetColor(std::int32_t rgb);

    const Kind kind;
    /// Clicksound: on; SetBool: value.
    bool on = false;
    /// Music, Sfx: the name; Text: the text (a locale key); SetBool: the flag's name.
    std::string name;
    // Text.
    std::optional<std::string> icon;
    std::string font;
    double delay = 0;
    /// Text, Program: shown at once, without a fade.
    bool fast = false;
    bool skipText = false;
    // Program.
    std::shared_ptr<ICutscene> part;
    // SetColor.
    std::int32_t rgb = 0;
};

}  // namespace scenes::introScenes
