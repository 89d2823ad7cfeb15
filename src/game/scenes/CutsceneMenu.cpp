/*
 * Plays a scripted cutscene. `loadScript` splits a text asset on "//" into entries and compiles
 * them into `script`, a list of commands; `begin` then starts playing at `scriptCaret`. `next`
 * applies the command at the caret and moves it on. Commands with nothing to show call `next`
 * again at once, while a text page or a program part stays shown until something calls `next`
 * again. `skip` and `revert` move the caret by anchors, and `finish` runs once, switching to
 * `backScene` and calling `doneCallback`. Between some commands a white full-screen overlay fades
 * in, the command is applied under full cover, and the overlay fades out again.
 */
#include "game/scenes/CutsceneMenu.hpp"

#include <cmath>

#include "game/Controls.hpp"
#include "game/Main.hpp"
#include "game/Scenes.hpp"
#include "game/Util.hpp"
#include "game/gui/GuiController.hpp"
#include "game/modules/visuals/SfxModule.hpp"
#include "game/scenes/introScenes/MapCutscene.hpp"
#include "game/scenes/introScenes/MotionScene.hpp"
#include "game/scenes/introScenes/TextCutscene.hpp"
#include "game/utils/ImageUtil.hpp"
#include "game/utils/SoundUtil.hpp"
#include "platform/core/ClassRegistry.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/NumberText.hpp"
#include "platform/core/PathText.hpp"
#include "platform/core/TextTools.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineScreen.hpp"
#include "platform/engine/EngineSound.hpp"
#include "platform/formats/RelaxedJson.hpp"

using platform::core::Error;
using platform::core::TextTools;
using platform::core::Value;
using platform::engine::EngineGlobals;
using platform::engine::TweenMode;
using scenes::introScenes::CutsceneMode;

PM_REGISTER_CLASS(scenes::CutsceneMenu, "scenes.CutsceneMenu", scenes::SceneWrapper) {
    using T = scenes::CutsceneMenu;
    // Scripts create the scene with no arguments; `path`, `key` and `scriptPath` are then set only
    // by `loadScript`.
    c.constructor([](const platform::core::Arguments&) { return std::make_shared<T>(); });
    c.readonlyField("path", &T::path);
    c.readonlyField("key", &T::key);
    c.readonlyField("scriptPath", &T::scriptPath);
    c.field("scriptCaret", &T::scriptCaret);
    c.field("backScene", &T::backScene);
    c.field("doneCallback", &T::doneCallback);
    c.field("escapeSkip", &T::escapeSkip);
    c.method("loadScript", &T::loadScript);
    // The first argument is `instant`, which defaults to false when it is left out.
    c.method("next", [](T& self, const platform::core::Arguments& a) -> Value {
        self.next(a.get<bool>(0, false));
        return {};
    });
    c.method("skip", &T::skip);
    c.method("revert", &T::revert);
    c.method("finish", &T::finish);
}

namespace scenes {

namespace {

using introScenes::ScriptCommand;

// Matches by prefix only, so "@ANCHOR" or "@BACK_STOP" followed by any text still counts as the
// directive.
bool isDirective(const std::string& entry, const char* name) { return entry.starts_with(name); }

/// The value of a directive ending in ":": the text after the entry's first ":", trimmed.
std::string valueOf(const std::string& entry) { return TextTools::trim(entry.substr(entry.find(':') + 1)); }

}  // namespace

// The text part holds a reference to this scene, and the overlay needs the white picture, so
// building fails without it.
CutsceneMenu::CutsceneMenu() {
    text = std::make_shared<introScenes::TextCutscene>(*this);
    if (!utils::ImageUtil::whiteReg) throw Error("CutsceneMenu: the white picture is not loaded");
    // One white stamp, scaled to the screen size, covers the whole screen during a fade.
    fadingScreen = std::make_shared<render::ExtStamp>(utils::ImageUtil::whiteReg);
    fadingScreen->scaleX = EngineGlobals::width;
    fadingScreen->scaleY = EngineGlobals::height;
    // A single persistent alpha tween is reused for both halves of every fade, and `onFaded` is
    // called at the end of each half.
    fadingAlpha = std::make_shared<motions::AlphaTween>(
        platform::engine::EngineTween::Listener::bind(this, &CutsceneMenu::onFaded), TweenMode::Persist);
    fadingEnt = std::make_shared<platform::engine::EngineEntity>(0, 0, fadingScreen);
    fadingEnt->addTween(fadingAlpha, false);
}

CutsceneMenu::~CutsceneMenu() {
    // Releases the tile-map parts the script created, walking every command once.
    for (const auto& command : script)
        if (auto map = std::dynamic_pointer_cast<introScenes::MapCutscene>(command->part)) map->release();
}

// ---- script

void CutsceneMenu::loadScript(const std::string& scriptPath) {
    // All per-script reading state is reset, so a loaded script never inherits an icon, a delay, a
    // font or fast settings from the previous one.
    this->scriptPath = scriptPath;
    path = platform::core::PathText::directory(scriptPath);
    script.clear();
    // For example, a script in the directory ".../intro" numbers its unnamed pages "#intro_0",
    // "#intro_1" and so on.
    key = "#" + platform::core::PathText::fileName(path) + "_";
    readIcon_.reset();
    readDelay_ = 0;
    readFont_ = "hooge";
    readSkipText_ = true;
    readDefFast_ = false;
    readFast_ = false;
    readPage_ = 0;

    const std::string source = platform::display::AssetAccess::instance().getText(scriptPath);
    std::size_t start = 0;
    int line = 1;
    for (;;) {
        // Entries are the texts between "//" markers; "A//B" gives "A" and then "B", and the part
        // after the last marker is an entry too.
        const std::size_t at = source.find("//", start);
        const std::string raw = source.substr(start, at == std::string::npos ? std::string::npos : at - start);
        // The line of the entry's first character that is not white space.
        int entryLine = line;
        for (char ch : raw) {
            if (!TextTools::isWhiteSpace(ch)) break;
            if (ch == '\n') ++entryLine;
        }
        const std::string where = scriptPath + ":" + std::to_string(entryLine);
        try {
            readEntry(TextTools::trim(raw), where);
        } catch (const Error& e) {
            // Every reading error is rethrown with "script:line: " in front, so a broken entry
            // points to its own line.
            throw Error(where + ": " + e.what());
        }
        for (char ch : raw)
            if (ch == '\n') ++line;
        if (at == std::string::npos) break;
        start = at + 2;
    }
    // Starting in `MNone` makes the first text page or part appear without a fade.
    scriptCaret = 0;
    mode = CutsceneMode::MNone;
}

void CutsceneMenu::readEntry(const std::string& entry, const std::string& where) {
    // The icon and delay set so far apply to the next page only, and fast falls back to the
    // `@DEF_FAST:` default. The font and the skip-text setting carry on to later pages.
    auto appendPage = [this](std::string pageText) {
        script.push_back(ScriptCommand::Text(std::move(pageText), readIcon_, readFont_, readDelay_, readFast_,
                                             readSkipText_));
        readIcon_.reset();
        readDelay_ = 0;
        readFast_ = readDefFast_;
    };
    auto appendPart = [this](std::shared_ptr<introScenes::ICutscene> part) {
        script.push_back(ScriptCommand::Program(std::move(part), readFast_));
        readFast_ = readDefFast_;
    };

    // Any entry that does not start with "@", empty ones included, becomes a text page. A "#…"
    // entry names its locale key itself, and anything else takes the next numbered key.
    if (entry.empty() || entry[0] != '@') {
        if (!entry.empty() && entry[0] == '#') {
            appendPage(entry);
        } else {
            // The third unnamed page of the "intro" script becomes "#intro_2", even if named pages
            // come in between.
            appendPage(key + std::to_string(readPage_));
            ++readPage_;
        }
        return;
    }
    if (isDirective(entry, "@ANCHOR")) {
        script.push_back(ScriptCommand::Acnhor());
    } else if (isDirective(entry, "@SHAKE")) {
        script.push_back(ScriptCommand::Shake());
    } else if (isDirective(entry, "@CLICKSOUND:")) {
        // Only the value "1" turns the click sound on; any other value turns it off.
        script.push_back(ScriptCommand::Clicksound(valueOf(entry) == "1"));
    } else if (isDirective(entry, "@MUSIC:")) {
        script.push_back(ScriptCommand::Music(valueOf(entry)));
    } else if (isDirective(entry, "@SFX:")) {
        script.push_back(ScriptCommand::Sfx(valueOf(entry)));
    } else if (isDirective(entry, "@ICON:")) {
        readIcon_ = valueOf(entry);
    } else if (isDirective(entry, "@SKIP_TEXT:")) {
        readSkipText_ = valueOf(entry) == "1";
    } else if (isDirective(entry, "@SCENE:")) {
        auto part = std::make_shared<introScenes::MotionScene>(
            platform::core::PathText::normalize(platform::core::PathText::join(path, valueOf(entry))));
        // Scene parts are built while the script is read, with their buttons following the
        // `@SKIP_TEXT:` value in force at that point.
        part->init(*this, Value::object({{"buttons", Value(readSkipText_)}}));
        appendPart(part);
    } else if (isDirective(entry, "@TILEMAP:")) {
        auto part = std::make_shared<introScenes::MapCutscene>();
        part->init(*this, Value::object({{"name", Value(valueOf(entry))}, {"buttons", Value(readSkipText_)}}));
        appendPart(part);
    } else if (isDirective(entry, "@DELAY:")) {
        // A value such as "2.5" holds the next page for that time; as it is set on the page, 0
        // means the reading time worked out from the text.
        readDelay_ = platform::core::NumberText::parseFloat(valueOf(entry));
        // No number, or an endless wait, would hold the page for ever: such a page takes the
        // reading time worked out from its text. Any other value, negative ones included, is
        // the page's time as written.
        if (!std::isfinite(readDelay_)) {
            platform::core::TraceLog::trace(Value(where + ": \"@DELAY:\" value \"" + valueOf(entry) +
                                                  "\" is no number of seconds; the page takes its reading time"));
            readDelay_ = 0;
        }
    } else if (isDirective(entry, "@FONT:")) {
        readFont_ = valueOf(entry);
    } else if (isDirective(entry, "@BACK_STOP")) {
        script.push_back(ScriptCommand::BackLimit());
    } else if (isDirective(entry, "@PROGRAM:")) {
        const std::string value = valueOf(entry);
        // For example, "@PROGRAM: Name {x:1}" splits at its first space into the class "Name" and
        // the arguments "{x:1}".
        const std::size_t space = value.find(' ');
        if (space == std::string::npos)
            throw Error("\"@PROGRAM:\" needs a class name, one space and the part's arguments");
        const std::string className = value.substr(0, space);
        const auto* info = platform::core::ClassRegistry::findClass(className);
        if (!info) throw Error("\"@PROGRAM:\" names an unknown class \"" + className + "\"");
        // Checked before the class is made: making an arbitrary class can have effects of its own.
        if (!introScenes::ICutscene::partClasses().contains(info->type()))
            throw Error("\"@PROGRAM:\" names the class \"" + className + "\", which is no cutscene part");
        // The arguments are read as relaxed JSON before the part is created.
        const platform::core::Value args = platform::formats::RelaxedJson::parse(value.substr(space + 1));
        auto part = std::dynamic_pointer_cast<introScenes::ICutscene>(platform::core::ClassRegistry::create(className));
        // Checks again after creation that the object made really is a cutscene part.
        if (!part) throw Error("\"@PROGRAM:\" names the class \"" + className + "\", which is no cutscene part");
        part->init(*this, args);
        appendPart(part);
    } else if (isDirective(entry, "@DEF_FAST:")) {
        readDefFast_ = valueOf(entry) == "1";
    } else if (isDirective(entry, "@BOOL:")) {
        // The name runs up to the entry's last space, the value follows it; without a space the
        // name is empty (a switch that nothing reads) and the whole rest is the value.
        const std::string rest = entry.substr(6);
        // "@BOOL: escape true" gives the name "escape" and true; any value other than "true" gives
        // false.
        const std::size_t space = rest.rfind(' ');
        const std::string name = space == std::string::npos ? "" : TextTools::trim(rest.substr(0, space));
        if (name.empty())
            platform::core::TraceLog::trace(Value(where + ": \"@BOOL:\" has no name before its value; it does nothing"));
        script.push_back(ScriptCommand::SetBool(name, TextTools::trim(rest.substr(space + 1)) == "true"));
    } else if (isDirective(entry, "@COLOR:")) {
        script.push_back(
            ScriptCommand::SetColor(platform::core::NumberText::parseInt(TextTools::trim(entry.substr(7))).value_or(0)));
    }
}

// ---- scene

void CutsceneMenu::begin() {
    SceneWrapper::begin();
    // The music volume and mute state are saved for `end`, and the music plays at the
    // sound-effects volume while the cutscene runs.
    musicVolume = utils::SoundUtil::music;
    musicMute = utils::SoundUtil::musicMuted;
    clicksoundAtBegin_ = gui::GuiController::clicksound;
    utils::SoundUtil::music = utils::SoundUtil::sfx;
    if (musicMute) utils::SoundUtil::muteMusic();
    // Plays from the caret, which is the first command after a load.
    next();
    if (gui::GuiController::i) gui::GuiController::i->canAutochangeMode = true;
}

void CutsceneMenu::end() {
    utils::SoundUtil::music = musicVolume;
    // Restores the saved volume and mutes the music again if it was muted on entry and has since
    // been unmuted.
    if (musicMute && !utils::SoundUtil::musicMuted) utils::SoundUtil::muteMusic();
    // A script that switched the click sound off leaves the game as it found it.
    gui::GuiController::clicksound = clicksoundAtBegin_;
    SceneWrapper::end();
}

void CutsceneMenu::update() {
    SceneWrapper::update();
    // Taking the "back" input keeps other listeners from acting on the same press that skipped the
    // cutscene.
    if (escapeSkip && !finished_ && Controls::back()) {
        Controls::take("back");
        finish();
    }
}

// ---- playback

void CutsceneMenu::finish() {
    // Any further call returns at once, so the scene switch and the callback happen at most once.
    if (finished_) return;
    finished_ = true;
    if (backScene) {
        // Changing to the back scene needs the main object, and its absence is an error rather
        // than a silent stop.
        if (!Main::instance) throw Error("CutsceneMenu.finish: the main object does not exist");
        Main::instance->set_scene(backScene);
    }
    if (doneCallback) doneCallback();
}

// Running past the last command ends the cutscene instead of failing.
void CutsceneMenu::next(bool instant) {
    // Once the cutscene has ended (an escape skip included), late timers play nothing more.
    if (finished_) return;
    if (scriptCaret >= static_cast<int>(script.size())) {
        finish();
        return;
    }
    const auto command = script[static_cast<std::size_t>(scriptCaret++)];
    applyCommand(command, instant);
}

// Uses the same caret rules as `next` but hands the command back without playing it; it returns
// null once finished or at the end of the script, in which case it also calls `finish`.
CutsceneMenu::CommandPtr CutsceneMenu::nextCommand() {
    if (finished_) return nullptr;
    if (scriptCaret >= static_cast<int>(script.size())) {
        finish();
        return nullptr;
    }
    return script[static_cast<std::size_t>(scriptCaret++)];
}

void CutsceneMenu::skip() {
    if (finished_) return;
    const int count = static_cast<int>(script.size());
    // Moves forward to the next anchor at or after the caret. For [T0, A1, T2] with the caret at
    // 0, it stops at 1, plays the anchor and so moves on to T2.
    while (scriptCaret < count && script[static_cast<std::size_t>(scriptCaret)] != ScriptCommand::Acnhor())
        ++scriptCaret;
    if (scriptCaret >= count) {
        next();
        return;
    }
    // The anchor is played at once, and playing an anchor moves straight on to the next command.
    applyCommand(script[static_cast<std::size_t>(scriptCaret++)], true);
}

bool CutsceneMenu::revert() {
    if (finished_) return false;
    const int startPosition = scriptCaret;
    bool anchorPassed = false;
    // Skips back over the anchor that opened the current section and stops at the one before it.
    // For [A0, T1, A2, T3] with the caret at 4, it stops at 0, and playing A0 then shows T1 again.
    // Reaching a `@BACK_STOP` first leaves the caret where it was and returns false.
    while (scriptCaret > 0) {
        --scriptCaret;
        const auto& command = script[static_cast<std::size_t>(scriptCaret)];
        if (command == ScriptCommand::Acnhor()) {
            if (!anchorPassed) {
                anchorPassed = true;
                continue;
            }
            break;
        }
        if (command == ScriptCommand::BackLimit()) {
            scriptCaret = startPosition;
            return false;
        }
    }
    // The command found is played; the caret then stands after it, as after any played command.
    applyCommand(script[static_cast<std::size_t>(scriptCaret++)], true);
    return true;
}

void CutsceneMenu::applyCommand(const CommandPtr& command, bool instant) {
    using Kind = ScriptCommand::Kind;
    // Only the Text and Program cases return without calling `next`; every other command hands on
    // to the following one right away.
    switch (command->kind) {
        case Kind::Acnhor:
        case Kind::BackLimit:
            next();
            return;
        case Kind::Shake:
            EngineGlobals::screen().shake(10, 0.75);
            next(instant);
            return;
        case Kind::Clicksound:
            gui::GuiController::clicksound = command->on;
            next(instant);
            return;
        case Kind::Music:
            if (command->name == "off")
                utils::SoundUtil::stopMusic();
            else if (command->name == "fadeoff")
                utils::SoundUtil::stopMusic(false);
            else
                utils::SoundUtil::playMusic(command->name, true);
            next(instant);
            return;
        case Kind::Sfx:
            modules::visuals::SfxModule::playSound(Value(Util::sfx(command->name)), 1.0);
            next(instant);
            return;
        case Kind::Text:
            // A page fades in only when it follows a program part; going from one page to another,
            // or showing the first page, changes at once.
            if (!instant && !command->fast && mode != CutsceneMode::MText && mode != CutsceneMode::MNone) {
                fade(command);
                return;
            }
            hidePrev(CutsceneMode::MText);
            text->show(command->name, command->icon, command->font, command->delay, command->fast,
                       command->skipText);
            updateLists(true);
            return;
        case Kind::Program:
            // A part fades in after anything already shown, a page or another part, unless it is
            // marked fast or played instantly.
            if (!instant && !command->fast && mode != CutsceneMode::MNone) {
                fade(command);
                return;
            }
            hidePrev(CutsceneMode::MProgram);
            program = command->part;
            program->show();
            updateLists(true);
            return;
        case Kind::SetBool:
            // Only the switch named "escape" is read here; other names are accepted and have no
            // effect.
            if (command->name == "escape") escapeSkip = command->on;
            next(instant);
            return;
        case Kind::SetColor:
            // Without a global scene object, a colour command is skipped and playback goes on.
            if (Scenes::global) Scenes::global->setBackgroundColor(static_cast<std::uint32_t>(command->rgb), true);
            next(instant);
            return;
    }
}

// Keeps the command until the screen is fully white, then fades from alpha 0 to 1 over
// `FADE_TIME`.
void CutsceneMenu::fade(const CommandPtr& command) {
    if (!command) return;
    fadingCommand = command;
    fadingAlpha->tween(fadingScreen, 0, 1, FADE_TIME);
    add(fadingEnt);
}

void CutsceneMenu::onFaded(platform::engine::EngineTween&) {
    // A tween that started at 0 has just finished fading in; any other start means the fade-out
    // has ended.
    if (fadingAlpha->from == 0) {
        fadingAlpha->tween(fadingScreen, 1, 0, FADE_TIME);
        // The command is applied with `instant` set, so it does not start another fade while the
        // screen is covered.
        applyCommand(fadingCommand, true);
        // The overlay goes back on top of whatever the command added.
        remove(fadingEnt);
        updateLists(true);
        add(fadingEnt);
        updateLists(true);
    } else {
        remove(fadingEnt);
    }
}

// Clears whatever is shown before a new page or part appears, then records the new mode.
void CutsceneMenu::hidePrev(CutsceneMode newMode) {
    switch (mode) {
        case CutsceneMode::MText:
            // Page after page only cleans up the text view, while a part after a page hides it.
            if (newMode == CutsceneMode::MText)
                text->cleanup();
            else
                text->hide();
            break;
        case CutsceneMode::MProgram:
            if (program) program->hide();
            program = nullptr;
            break;
        case CutsceneMode::MNone:
            break;
    }
    updateLists(true);
    mode = newMode;
}

}  // namespace scenes
