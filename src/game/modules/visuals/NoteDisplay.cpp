/*
 * Runs the note overlay. init builds the parchment, shadow and text as one graphic list on the
 * owner entity. show fills and centres the text, darkens the backdrop and locks the hero. update
 * counts the open time down and watches for a press until hide restores the backdrop, unlocks the
 * diary entry and defers the hero's release. The owner's visible flag is the only open state, so
 * each step checks isOpen first.
 */
#include "game/modules/visuals/NoteDisplay.hpp"

#include <cmath>

#include "game/Controls.hpp"
#include "game/Main.hpp"
#include "game/Scenes.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/render/BlitText.hpp"
#include "game/render/ExtGraphiclist.hpp"
#include "game/scenes/DiaryMenu.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/GlobalScene.hpp"
#include "game/utils/ImageUtil.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/EngineJoystick.hpp"

PM_REGISTER_CLASS(modules::visuals::NoteDisplay, "modules.visuals.NoteDisplay", modules::Module) {
    using T = modules::visuals::NoteDisplay;
    c.constructor([](const platform::core::Arguments&) { return std::make_shared<T>(); });
    c.readonlyField("txt", &T::txt);
    c.readonlyField("shadow", &T::shadow);
    c.field("_t", &T::_t);
    c.field("restoreColor", &T::restoreColor);
    // Argument 0 is the note text; a null argument 1 means no diary entry is unlocked on close.
    c.method("show", [](T& self, const platform::core::Arguments& a) -> platform::core::Value {
        const auto diary = a[1];
        self.show(a[0].toText(), diary.isNull() ? std::nullopt : std::optional<std::string>(diary.toText()));
        return {};
    });
    c.method("hide", &T::hide);
    c.method("unlockPlayer", &T::unlockPlayer);
}

namespace modules::visuals {

namespace {

// Both note texts share the font, the canvas size and the centring; only the position and the
// colour differ.
std::shared_ptr<render::BlitText> noteText(double x, double y, double red, double green, double blue) {
    auto text = std::make_shared<render::BlitText>(NoteDisplay::FONT, NoteDisplay::CANVAS_WIDTH,
                                                   NoteDisplay::CANVAS_HEIGHT, x, y);
    text->align = render::Align::Center;
    text->red = red;
    text->green = green;
    text->blue = blue;
    return text;
}

// The hero of the entity's game scene, or of the current game scene when the entity has none; null
// when neither exists.
std::shared_ptr<PlayerModule> heroOf(const objects::ModularEntity* entity) {
    std::shared_ptr<scenes::GameScene> game = entity ? entity->game.lock() : nullptr;
    if (!game) game = scenes::GameScene::i;
    return game ? game->player : nullptr;
}

}  // namespace

void NoteDisplay::init() {
    Module::init();
    txt = noteText(18, 0, 158 / 255.0, 100 / 255.0, 54 / 255.0);
    // The same text one pixel left of the main text (x 17 against 18) and, once show places it,
    // one pixel lower, in a near-black colour.
    shadow = noteText(17, 1, 0, 12 / 255.0, 10 / 255.0);
    if (!parent) return;
    parent->visible = false;
    render::ExtGraphiclist::GraphicArray pictures;
    // Listed first, the parchment lies under the shadow and the text.
    if (utils::ImageUtil::hasImage(BACKGROUND)) pictures.push_back(utils::ImageUtil::stamp(BACKGROUND));
    pictures.push_back(shadow);
    pictures.push_back(txt);
    parent->set_graphic(std::make_shared<render::ExtGraphiclist>(pictures));
}

bool NoteDisplay::isOpen() const { return parent && parent->visible; }

void NoteDisplay::show(const std::string& text, const std::optional<std::string>& diaryName) {
    _t = OPEN_TIME;
    const auto backdrop = Scenes::global;
    // A note opened over an open note keeps the colour from before the first one.
    if (!isOpen()) {
        // Only the low 24 bits of the backdrop colour are kept; with no global scene the colour to
        // return to is 0.
        restoreColor = backdrop ? backdrop->bgColor & 0xFFFFFF : 0;
        if (backdrop) backdrop->setBackgroundColor(DARK_COLOR);
    }
    diary = diaryName;
    if (const auto hero = heroOf(parent)) hero->lock(LOCK);
    const std::string wrapped = render::BlitText::wordWrapText(text, FONT, CANVAS_WIDTH);
    txt->set_text(wrapped);
    shadow->set_text(wrapped);
    // Centres the wrapped text vertically on a whole pixel: a text 31 pixels high on a 160-pixel
    // screen gives floor(64.5 + 0.5) = 65.
    const double top = std::floor((platform::engine::EngineGlobals::height - txt->height) * 0.5 + 0.5);
    txt->y = top;
    shadow->y = top + 1;
    if (parent) parent->visible = true;
}

void NoteDisplay::update() {
    if (!isOpen()) return;
    // Each frame takes the elapsed time off the 5 seconds that show set.
    _t -= platform::engine::EngineGlobals::elapsed;
    if (_t <= 0)
        hide();
    else
        closeOnPress();
}

bool NoteDisplay::closeOnPress() {
    if (!isOpen()) return false;
    using platform::engine::EngineInput;
    const bool padB = EngineInput::joysticksConnected() > 0 && EngineInput::joystick(0).pressed(Controls::JOY_B);
    if (!(Controls::jumpRelease() || EngineInput::released("back") || padB || EngineInput::mouseReleased(-1)))
        return false;
    // The press that closes the note is the note's: the hero and the hotkeys do not get it.
    Controls::takeAll();
    hide();
    return true;
}

void NoteDisplay::hide() {
    if (!isOpen()) return;
    if (Scenes::global) Scenes::global->setBackgroundColor(restoreColor);
    restoreColor = 0;
    parent->visible = false;
    if (diary) scenes::DiaryMenu::unlockDiary(*diary);
    // The hero stays locked until the next frame runs unlockPlayer.
    Main::next(Main::Callback::bind(this, &NoteDisplay::unlockPlayer));
}

void NoteDisplay::unlockPlayer() {
    if (const auto hero = heroOf(parent)) hero->unlock(LOCK);
}

}  // namespace modules::visuals
