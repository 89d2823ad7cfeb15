/*
 * Factory functions that build each kind of script command on the heap and fill only the fields
 * that kind uses. Every other field keeps its default from the class. The three kinds without data
 * come from function-local statics, so every call returns the same instance and a pointer
 * comparison against them identifies the kind. Registration exposes seven data fields read-only;
 * icon, part and kind are not among them.
 */
#include "game/scenes/introScenes/ScriptCommand.hpp"

PM_REGISTER_CLASS(scenes::introScenes::ScriptCommand, "scenes.introScenes.ScriptCommand", platform::core::Object) {
    using T = scenes::introScenes::ScriptCommand;
    c.readonlyField("on", &T::on);
    c.readonlyField("name", &T::name);
    c.readonlyField("font", &T::font);
    c.readonlyField("delay", &T::delay);
    c.readonlyField("fast", &T::fast);
    c.readonlyField("skipText", &T::skipText);
    c.readonlyField("rgb", &T::rgb);
}

namespace scenes::introScenes {

const std::shared_ptr<ScriptCommand>& ScriptCommand::Acnhor() {
    // Built once on the first call and kept for the program's life, so the returned reference
    // never dangles and every caller sees the same pointer.
    static const auto instance = std::make_shared<ScriptCommand>(Kind::Acnhor);
    return instance;
}

const std::shared_ptr<ScriptCommand>& ScriptCommand::BackLimit() {
    static const auto instance = std::make_shared<ScriptCommand>(Kind::BackLimit);
    return instance;
}

const std::shared_ptr<ScriptCommand>& ScriptCommand::Shake() {
    static const auto instance = std::make_shared<ScriptCommand>(Kind::Shake);
    return instance;
}

std::shared_ptr<ScriptCommand> ScriptCommand::Clicksound(bool on) {
    auto c = std::make_shared<ScriptCommand>(Kind::Clicksound);
    c->on = on;
    return c;
}

std::shared_ptr<ScriptCommand> ScriptCommand::Music(std::string name) {
    auto c = std::make_shared<ScriptCommand>(Kind::Music);
    c->name = std::move(name);
    return c;
}

std::shared_ptr<ScriptCommand> ScriptCommand::Sfx(std::string name) {
    auto c = std::make_shared<ScriptCommand>(Kind::Sfx);
    c->name = std::move(name);
    return c;
}

std::shared_ptr<ScriptCommand> ScriptCommand::Text(std::string text, std::optional<std::string> icon, std::string font,
                                                   double delay, bool fast, bool skipText) {
    auto c = std::make_shared<ScriptCommand>(Kind::Text);
    // The page text goes into name, the field that Music, Sfx and SetBool use for their names, not
    // into a field of its own.
    c->name = std::move(text);
    c->icon = std::move(icon);
    c->font = std::move(font);
    c->delay = delay;
    c->fast = fast;
    c->skipText = skipText;
    return c;
}

std::shared_ptr<ScriptCommand> ScriptCommand::Program(std::shared_ptr<ICutscene> part, bool fast) {
    auto c = std::make_shared<ScriptCommand>(Kind::Program);
    c->part = std::move(part);
    c->fast = fast;
    return c;
}

std::shared_ptr<ScriptCommand> ScriptCommand::SetBool(std::string name, bool value) {
    auto c = std::make_shared<ScriptCommand>(Kind::SetBool);
    c->name = std::move(name);
    // SetBool keeps its value in on, the same field that Clicksound uses, so readers must look at
    // kind before reading on.
    c->on = value;
    return c;
}

std::shared_ptr<ScriptCommand> ScriptCommand::SetColor(std::int32_t rgb) {
    auto c = std::make_shared<ScriptCommand>(Kind::SetColor);
    c->rgb = rgb;
    return c;
}

}  // namespace scenes::introScenes
