/*
 * Implements the page that is reused for every text command. The constructor builds, once, the
 * background, the dialog text and its shadow, the Back and Next buttons and three persistent alpha
 * fades. show lays out one page and either fades it in or starts its reading timer at once. For a
 * page that is not fast, the dialog's fade-in ends in onDialogAnimated, which starts the timer.
 * The timer's onAutoskip fades everything out, and that fade-out ends in onDialogAnimated again,
 * which now asks the owner for the next command. hide and cleanup stop the running pieces.
 */
#include "game/scenes/introScenes/TextCutscene.hpp"

#include <algorithm>
#include <cmath>

#include "game/LocaleImpl.hpp"
#include "game/Main.hpp"
#include "game/gui/GuiController.hpp"
#include "game/gui/GuiLinker.hpp"
#include "game/scenes/CutsceneMenu.hpp"
#include "game/utils/ImageUtil.hpp"
#include "platform/core/TextTools.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/engine/EngineGlobals.hpp"

using platform::engine::EngineGlobals;
using platform::engine::EngineTween;
using platform::engine::TweenMode;

PM_REGISTER_CLASS(scenes::introScenes::TextCutscene, "scenes.introScenes.TextCutscene", platform::core::Object) {
    using T = scenes::introScenes::TextCutscene;
    c.method("nextClick", &T::nextClick);
    c.method("prevClick", &T::prevClick);
    // Writable from the class system; while it is set, onAutoskip skips the fade-out and moves
    // straight to the next command.
    c.field("fastMode", &T::fastMode);
}

namespace scenes::introScenes {

namespace {

std::shared_ptr<render::BlitText> label(const std::string& key, double x) {
    auto text = std::make_shared<render::BlitText>("hooge", 29, 0, x, 6);
    text->align = render::Align::Center;
    text->set_color(0x874E2F);
    text->listenLocale(key);
    return text;
}

std::shared_ptr<gui::components::ComposedButton> button(const std::string& picture, const std::string& key,
                                                        double labelX, const platform::display::Rect& rect, double x) {
    // Each button state gets a label of its own from a separate call, rather than the two states
    // sharing one object.
    const render::ExtGraphiclist::GraphicArray idle = {utils::ImageUtil::image(picture + ".png"), label(key, labelX)};
    const render::ExtGraphiclist::GraphicArray hover = {utils::ImageUtil::image(picture + "_hover.png"),
                                                        label(key, labelX)};
    auto b = std::make_shared<gui::components::ComposedButton>(idle, hover, std::nullopt, rect);
    b->x = x;
    b->y = 0;
    b->pressedOffset = 1;
    return b;
}

// show and hide test this before adding or removing an entity, so an entity is never added twice
// or removed when it is absent.
bool inScene(const platform::engine::EngineEntity& entity) { return entity.get_scene() != nullptr; }

}  // namespace

TextCutscene::TextCutscene(CutsceneMenu& owner) : owner(owner) {
    bg = utils::ImageUtil::stamp(BACKGROUND, 0, 0);
    dialog = std::make_shared<render::BlitText>("hooge", EngineGlobals::width, 0, 0, 0);
    dialog->align = render::Align::Center;
    dialog->set_color(0x9E6436);
    dialogShadow = std::make_shared<render::BlitText>("hooge", EngineGlobals::width, 0, 1, 0);
    dialogShadow->align = render::Align::Center;
    dialogShadow->set_color(0x000C0A);
    // show sets text only on dialog, so the shadow's text depends on this link.
    dialogShadow->listenOther(dialog);

    prev = button("assets/gui/dialog/back", "#INTRO_BACK", 18, {76, 136, 50, 19}, 0);
    prev->onClick = [this] { prevClick(); };
    // The rects are in screen coordinates, while the x values are relative to the buttons entity
    // placed at 76: Next sits at 52 inside it, so its rect starts at 76 + 52 = 128.
    next = button("assets/gui/dialog/next", "#INTRO_NEXT", 1, {128, 136, 50, 19}, 52);
    next->hotkey = "gui";
    next->onClick = [this] { nextClick(); };
    buttons = std::make_shared<platform::engine::EngineEntity>(
        76, 136, std::make_shared<render::ExtGraphiclist>(render::ExtGraphiclist::GraphicArray{prev, next}));

    mainList = std::make_shared<render::ExtGraphiclist>(render::ExtGraphiclist::GraphicArray{bg, dialogShadow, dialog});
    main = std::make_shared<platform::engine::EngineEntity>(0, 0, mainList);
    // dialogAlpha is the only fade with a listener, so the end of both the fade-in and the
    // fade-out arrives in onDialogAnimated. The shadow and icon fades run alongside it with the
    // same FADE_TIME and report nothing.
    dialogAlpha = std::make_shared<motions::AlphaTween>(
        EngineTween::Listener::bind(this, &TextCutscene::onDialogAnimated), TweenMode::Persist);
    dialogShadowAlpha = std::make_shared<motions::AlphaTween>(EngineTween::Listener{}, TweenMode::Persist);
    iconAlpha = std::make_shared<motions::AlphaTween>(EngineTween::Listener{}, TweenMode::Persist);
    // Added without being started; each call to tween starts a fade.
    main->addTween(dialogAlpha, false);
    main->addTween(dialogShadowAlpha, false);
    main->addTween(iconAlpha, false);
}

double TextCutscene::readingTime(const std::string& wrapped, const std::string& locale) {
    // The zh-CN branch counts bytes of the wrapped text, other locales count space-separated
    // pieces. For example, 80 pieces give 80 / 160 × 60 = 30 s, and 2 pieces give 0.75 s, which is
    // raised to 1.5 s.
    if (locale == "zh-CN") return std::max(MIN_READING_TIME, static_cast<double>(wrapped.size()) / 160.0 * 15.0);
    const auto pieces = platform::core::TextTools::split(wrapped, " ").size();
    return std::max(MIN_READING_TIME, static_cast<double>(pieces) / 160.0 * 60.0);
}

void TextCutscene::show(const std::string& text, const std::optional<std::string>& iconName, const std::string& font,
                        double delay, bool fast, bool skipText) {
    // Consecutive pages reuse main, which is added only when it is not already in the scene.
    if (!inScene(*main)) owner.add(main);

    auto* gui = gui::GuiController::i;
    // Only pages with skipText register Back and Next with the linker and select Next; other pages
    // take the buttons off the scene and clear the GUI selection.
    if (skipText) {
        gui::GuiLinker::begin();
        gui::GuiLinker::buttons->push_back(prev->button);
        gui::GuiLinker::buttons->push_back(next->button);
        gui::GuiLinker::end();
        if (gui) {
            gui->deselectable = false;
            gui->canAutochangeMode = true;
            gui->select(next->button.get());
        }
        if (!inScene(*buttons)) owner.add(buttons);
    } else {
        if (inScene(*buttons)) owner.remove(buttons);
        if (gui) gui->clear();
    }

    // The text is wrapped to 40 pixels less than the screen width.
    const std::string wrapped = render::BlitText::wordWrapText(LocaleImpl::get(text, "auto"), font,
                                                               EngineGlobals::width - 40);
    // A font name missing from the font table falls back to the default for both texts.
    const std::string fontName = render::BlitText::fonts.count(font) ? font : render::BlitText::fallbackFont;
    dialog->defaultFont = fontName;
    dialogShadow->defaultFont = fontName;
    dialog->set_text(wrapped);

    std::shared_ptr<render::SizedGraphic> newIcon;
    if (iconName) {
        newIcon = utils::ImageUtil::autoSprite(*iconName);
        // A missing icon is only traced; the page is then laid out as if it had none.
        if (!newIcon) PM_TRACE("cutscene page icon not found: " + *iconName);
    }
    if (newIcon) {
        icon = newIcon;
        // The icon and the dialog are centred as one block, with floor(v + 0.5) rounding halves
        // up. For example, with a screen height of 180, an icon 40 high and a dialog 30 high, icon
        // y = floor(51 + 0.5) = 51 and dialog y = 51 + 40 + 5 = 96.
        icon->x = std::floor((EngineGlobals::width - icon->width) / 2.0 + 0.5);
        icon->y = std::floor((EngineGlobals::height - icon->height - dialog->height - 8) / 2.0 + 0.5);
        dialog->y = icon->y + icon->height + 5;
        mainList->add(icon);
        if (!fast) {
            icon->alpha = 0;
            iconAlpha->tween(icon, 0, 1, FADE_TIME);
        } else {
            icon->alpha = 1;
        }
    } else {
        dialog->y = std::floor((EngineGlobals::height - dialog->height) / 2.0 + 0.5);
    }
    dialogShadow->y = dialog->y + 1;

    // With no locale source the string stays empty, which takes the word-count branch of
    // readingTime.
    const std::string locale = render::BlitText::localeName ? render::BlitText::localeName() : std::string();
    // Only a delay of exactly 0 means the time is computed; any other value is used as it is.
    const double readTime = delay == 0 ? readingTime(wrapped, locale) : delay;
    timer = std::make_shared<platform::engine::EngineAlarm>(
        readTime, EngineTween::Listener::bind(this, &TextCutscene::onAutoskip), TweenMode::OneShot);
    main->addTween(timer, false);

    // A fast page is fully visible at once and starts its timer here; a page that is not fast
    // waits for its fade-in to end in onDialogAnimated.
    if (fast) {
        dialog->alpha = 1;
        dialogShadow->alpha = 1;
        timer->start();
    } else {
        dialog->alpha = 0;
        dialogShadow->alpha = 0;
        dialogAlpha->tween(dialog, 0, 1, FADE_TIME);
        dialogShadowAlpha->tween(dialogShadow, 0, 1, FADE_TIME);
    }
}

void TextCutscene::onDialogAnimated(EngineTween&) {
    // The fade-in ends at alpha 1 and the fade-out at 0, so this test tells which of the two fades
    // has just finished.
    if (dialog->alpha == 1) {
        if (timer) timer->start();
    } else {
        owner.next();
    }
}

void TextCutscene::onAutoskip(EngineTween&) {
    if (fastMode) {
        owner.next();
        return;
    }
    if (icon) iconAlpha->tween(icon, 1, 0, FADE_TIME);
    dialogAlpha->tween(dialog, 1, 0, FADE_TIME);
    dialogShadowAlpha->tween(dialogShadow, 1, 0, FADE_TIME);
}

void TextCutscene::nextClick() {
    // The GUI selection is cleared before the owner moves on.
    if (auto* gui = gui::GuiController::i) gui->clear();
    owner.skip();
}

void TextCutscene::prevClick() { owner.revert(); }

void TextCutscene::cleanup() {
    if (timer) timer->cancel();
    // All three fades are switched off as well as the timer being cancelled.
    dialogAlpha->active = false;
    dialogShadowAlpha->active = false;
    iconAlpha->active = false;
    if (auto* gui = gui::GuiController::i) gui->clear();
    if (icon) mainList->remove(icon);
}

void TextCutscene::hide() {
    // main is removed without a check, while the buttons are removed only if they are in the
    // scene.
    owner.remove(main);
    if (inScene(*buttons)) owner.remove(buttons);
    cleanup();
}

}  // namespace scenes::introScenes
