#include "game/modules/visuals/TextModule.hpp"

#include "platform/core/NumberText.hpp"
#include "platform/core/Utf8Text.hpp"
#include "platform/engine/EngineGlobals.hpp"

PM_REGISTER_CLASS(modules::visuals::TextModule, "modules.visuals.TextModule", modules::Module) {
    using T = modules::visuals::TextModule;
    c.readonlyField("grid", &T::grid);
    c.readonlyField("draw", &T::draw);
    c.readonlyField("txt", &T::txt);
    // Written by name, the text being revealed is replaced as a whole (its code points with it).
    c.property(
        "smoothText",
        [](T& self) { return self.smoothText ? platform::core::Value(*self.smoothText) : platform::core::Value(); },
        [](T& self, const platform::core::Value& v) { self.setSmoothText(v.isNull() ? std::nullopt : std::optional<std::string>(v.toText())); });
    c.field("textCaret", &T::textCaret);
    c.field("textLength", &T::textLength);
    c.field("_t", &T::_t);
    c.method("showText", &T::showText);
}

namespace modules::visuals {

namespace {

std::int32_t intOf(const std::string& text) { return platform::core::NumberText::parseInt(text).value_or(0); }

}  // namespace

void TextModule::init() {
    Module::init();
    grid = request<base::GridModule>();
    draw = request<RenderModule>();
    txt = std::make_shared<render::BlitText>("hooge", 100, 0, 0, 0);
    draw->add("text", txt);
}

void TextModule::loadProperties(const PropertyTable& properties) {
    Module::loadProperties(properties);
    auto find = [&](const char* key) -> const std::string* {
        auto it = properties.find(key);
        return it == properties.end() ? nullptr : &it->second;
    };
    if (const auto* v = find("font")) txt->defaultFont = *v;
    if (const auto* v = find("width")) txt->canvasWidth = intOf(*v);
    if (const auto* v = find("height")) txt->canvasHeight = intOf(*v);
    if (const auto* v = find("align")) {
        if (*v == "left") txt->align = render::Align::Left;
        else if (*v == "right") txt->align = render::Align::Right;
        else if (*v == "center") txt->align = render::Align::Center;
    }
    if (const auto* v = find("color")) txt->set_color(intOf(*v));
    if (const auto* v = find("background")) txt->background = intOf(*v);
}

void TextModule::showText(const std::string& text) {
    const std::string wrapped = render::BlitText::wordWrapText(text, txt->defaultFont, txt->canvasWidth);
    codes_ = platform::core::Utf8Text::decodeLenient(wrapped);
    textCaret = 0;
    textLength = static_cast<std::int32_t>(codes_.size());
    _t = 0;
    // Nothing to reveal: the reveal is over before it starts.
    smoothText = codes_.empty() ? std::nullopt : std::optional<std::string>(wrapped);
}

void TextModule::postload() {
    Module::postload();
    // The room's state has just been loaded and its "load" script, which writes the text again,
    // runs next: without this a restart of the room would show a second copy under the first.
    if (!txt->textRaw.empty() || !txt->textFormatted.empty()) txt->set_text(std::nullopt);
    smoothText.reset();
    codes_.clear();
    textCaret = 0;
    textLength = 0;
    _t = 0;
}

void TextModule::setSmoothText(std::optional<std::string> text) {
    codes_ = text ? platform::core::Utf8Text::decodeLenient(*text) : std::u32string();
    textLength = static_cast<std::int32_t>(codes_.size());
    smoothText = std::move(text);
}

void TextModule::update() {
    if (!smoothText) return;
    if (textCaret < 0 || textCaret >= static_cast<std::int32_t>(codes_.size())) {
        // The text or the caret was changed by name past the end: the reveal is over.
        smoothText.reset();
        codes_.clear();
        return;
    }
    const double elapsed = platform::engine::EngineGlobals::elapsed;
    _t += elapsed;
    if (_t <= REVEAL_DELAY) return;
    _t -= elapsed;
    std::string character;
    platform::core::Utf8Text::append(character, codes_[static_cast<std::size_t>(textCaret)]);
    txt->addText(character);
    ++textCaret;
    if (textCaret >= textLength) {
        smoothText.reset();
        codes_.clear();
    }
}

}  // namespace modules::visuals
