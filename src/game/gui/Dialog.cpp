/*
 * Runs the conversation box as a small state machine. show or showAccept picks the per-frame step
 * (updateFn) and the per-page step (processNext), then showTexts fills the page queue and slides
 * the panel in. The slide's completion, onShow, opens the first page. showNext takes pages one by
 * one and starts a chain of autoshowNextLetter calls, one per Main::next tick. showLetter appends
 * code points and, at the page's end, stops the chatter and runs onTextShown. hide clears the
 * reveal, the sounds and the controller layer before sliding out, and leaveAndComplete runs
 * onComplete once.
 */
#include "game/gui/Dialog.hpp"

#include "game/Controls.hpp"
#include "game/LocaleImpl.hpp"
#include "game/Main.hpp"
#include "game/UnicodeTools.hpp"
#include "game/Util.hpp"
#include "game/gui/GuiController.hpp"
#include "game/gui/GuiServices.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/gui/PictureFallback.hpp"
#include "game/utils/ImageUtil.hpp"
#include "platform/core/Utf8Text.hpp"
#include "platform/engine/Easing.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineSound.hpp"
#include "platform/engine/EngineVarTween.hpp"

// Exposes the box's state and entry points to scripts; the lambdas adapt script arguments to the
// C++ signatures.
PM_REGISTER_CLASS(gui::Dialog, "gui.Dialog", platform::core::Object) {
    using T = gui::Dialog;
    c.field("shown", &T::shown);
    c.field("busy", &T::busy);
    c.field("accepted", &T::accepted);
    c.field("dialogSound", &T::dialogSound);
    c.list("texts", &T::texts);
    c.field("onComplete", &T::onComplete);
    c.readonlyField("iconName", &T::iconName);
    c.method("update", &T::update);
    c.method("hide", [](T& self, const platform::core::Arguments& a) -> platform::core::Value {
        // With no argument the script call closes with the slide-out, not at once.
        self.hide(a.get<bool>(0, false));
        return {};
    });
    c.method("setVoices", [](T& self, const platform::core::Arguments& a) {
        std::vector<T::SoundPtr> voices;
        // A non-array argument leaves an empty but set list, so every page falls back to looping
        // chatter. Items that are not sounds are dropped, which shifts the one-per-page pairing of
        // the rest.
        if (a[0].isArray())
            for (const auto& v : a[0].asArray()->items)
                if (auto sound = v.as<platform::engine::EngineSound>()) voices.push_back(sound);
        self.setVoices(voices);
        return platform::core::Value();
    });
    c.method("setDiary", &T::setDiary);
    c.method("setLocaleKeys", &T::setLocaleKeys);
    c.method("show", &T::show);
    c.method("showAccept", &T::showAccept);
}

namespace gui {

namespace {

using platform::core::Utf8Text;
using platform::core::Value;
using platform::engine::EngineEntity;
using render::ExtGraphiclist;

// Null when no in-game scene exists; every caller checks before use.
scenes::GameScene* game() { return scenes::GameScene::i.get(); }

std::shared_ptr<render::BlitText> skipText(const char* font, std::int32_t color) {
    auto t = std::make_shared<render::BlitText>(font, 0, 0, 8, 6);
    t->set_color(color);
    return t;
}

}  // namespace

Dialog::Dialog() {
    soundMode = true;
    dialogSound = "dialog";
    activeSound = "dialog";
    busy = false;

    auto background = PictureFallback::stamp("assets/gui/dialog/bg.png");
    close = PictureFallback::stamp("assets/gui/dialog/close.png", 192, 32);
    next = PictureFallback::sprite("assets/gui/dialog/next.gif", 192, 32);

    // The lower layer and both hover layers below are bound to skipAllText through listenOther;
    // only skipAllText gets the locale key and the <BTN> replacement.
    skipAllText = skipText("hooge_top", 0x88305B);
    auto skipLower = skipText("hooge_bottom", 0x581E28);
    skipLower->listenOther(skipAllText);
    skipAllBG = std::make_shared<render::ScalableGraphic>();
    PictureFallback::initHorizontal(*skipAllBG, "assets/gui/dialog/skip_l.png", "assets/gui/dialog/skip_c.png",
                                    "assets/gui/dialog/skip_r.png");
    auto hoverUpper = skipText("hooge_top", TEXT_COLOR);
    auto hoverLower = skipText("hooge_bottom", CAPITAL_COLOR);
    hoverUpper->listenOther(skipAllText);
    hoverLower->listenOther(skipAllText);
    skipAllBGHover = std::make_shared<render::ScalableGraphic>();
    PictureFallback::initHorizontal(*skipAllBGHover, "assets/gui/dialog/skip_l_hover.png",
                                    "assets/gui/dialog/skip_c_hover.png", "assets/gui/dialog/skip_r_hover.png");
    // The replacement is set before listenLocale so the first layout already names the key;
    // updateSkipAll repeats it on each show, since the binding of "back" may change.
    skipAllText->localeReplace->set("<BTN>", Value(getSkipButton()));
    skipAllText->listenLocale("#DIALOG_SKIP");
    // Both backgrounds take the text's width and a height of 19, the same height as the button's
    // hit rect.
    skipAllBG->setInnerSize(skipAllText->width, 19);
    skipAllBGHover->setInnerSize(skipAllText->width, 19);

    const double screenWidth = platform::engine::EngineGlobals::width;
    using Set = components::ComposedButton::Set;
    const Set hoverSet{skipAllBGHover, hoverUpper, hoverLower};
    // The hover set is passed for both of the later states. The hit rect spans the full screen
    // width at SKIP_Y, while x below only centres the visuals.
    skipAllBtn = std::make_shared<components::ComposedButton>(Set{skipAllBG, skipAllText, skipLower}, hoverSet,
                                                              hoverSet,
                                                              platform::display::Rect{0, SKIP_Y, screenWidth, 19});
    skipAllBtn->pressedOffset = 1;
    // Centres the bar. For example, a screen width of 320 and a background 100 wide give x = 110.
    skipAllBtn->x = static_cast<int>((screenWidth - skipAllBG->width) * 0.5);
    skipAllBtn->onClick = [this] { onSkipAll(); };
    skipAll = std::make_shared<EngineEntity>(0, SKIP_Y, skipAllBtn);
    skipAll->visible = false;

    // A box over the whole screen, so a click anywhere advances the page.
    btn = std::make_shared<components::SimpleBox>(0, 0, screenWidth, platform::engine::EngineGlobals::height);
    btn->onClick.add([this] { showNext(); });

    accept = std::make_shared<components::ComposedButton>(
        Set{PictureFallback::stamp("assets/gui/dialog/accept.png", 165, 32)},
        Set{PictureFallback::sprite("assets/gui/dialog/accept_hover.gif", 165, 32)}, std::nullopt,
        platform::display::Rect{179, 74, 20, 20});
    accept->pressedOffset = 1;
    accept->visible = false;
    accept->onClick = [this] { onAccept(); };
    deny = std::make_shared<components::ComposedButton>(
        Set{PictureFallback::stamp("assets/gui/dialog/close.png", 192, 32)},
        Set{PictureFallback::sprite("assets/gui/dialog/deny_hover.gif", 192, 32)}, std::nullopt,
        platform::display::Rect{207, 74, 20, 20});
    deny->pressedOffset = 1;
    deny->visible = false;
    deny->onClick = [this] { onDeny(); };
    // Each answer button's left and right neighbour is the other, so keyboard navigation in either
    // direction switches between them.
    deny->button->left = accept->button;
    deny->button->right = accept->button;
    accept->button->left = deny->button;
    accept->button->right = deny->button;

    // The text box width is TEXT_WIDTH, the same width showTexts word-wraps to.
    text = std::make_shared<render::BlitText>("hooge", TEXT_WIDTH, 50, 50, 8);
    text->set_color(TEXT_COLOR);
    font = "hooge";
    shown = false;

    // The portrait is not in this list yet; showTexts adds and removes it for each conversation.
    graphics = std::make_shared<ExtGraphiclist>(ExtGraphiclist::GraphicArray{background, close, next, accept, deny, text});
    gui = std::make_shared<EngineEntity>(REST_X, REST_Y, graphics);

    // These names are the choices for dialogSound. hide sets it back to "dialog", so a script must
    // set it again for each conversation.
    GuiServices::registerSfx("dialog", {"dialog"});
    GuiServices::registerSfx("dialog_high", {"p4/dialog_high"});
    GuiServices::registerSfx("dialog_low", {"p4/dialog_low"});
    GuiServices::registerSfx("dialog_demon", {"p4/dialog_demon"});
}

void Dialog::setVoices(const std::vector<SoundPtr>& list) { voices = list; }

void Dialog::setDiary(const std::string& name) { diary = name; }

void Dialog::setLocaleKeys(const std::vector<std::string>& list) { keys = list; }

void Dialog::show(std::vector<std::string> pages, const std::string& iconName) {
    // Ignored while open, so a second request cannot stack layers or restart the page queue.
    if (shown) return;
    updateFn = &Dialog::updateStandart;
    processNext = &Dialog::processNextStandart;
    // showTexts adds the controller layer first; the buttons below are activated after it.
    showTexts(pages, iconName);
    updateSkipAll();
    // The close icon shows during the slide-in. The first showNext then sets it and the next arrow
    // through processNextStandart.
    close->visible = true;
    next->visible = false;
    accept->visible = false;
    deny->visible = false;
    GuiController::activate(skipAllBtn->button.get());
    GuiController::activate(btn.get());
    if (GuiController::i) GuiController::i->activateKeyboardMode(btn.get());
    if (auto* g = game()) g->add(skipAll);
    skipAll->visible = true;
    // The skip bar starts below the screen at LEAVE_Y and bounces up to SKIP_Y; its slide has no
    // completion step.
    skipAll->set_y(LEAVE_Y);
    slide(skipAll, SKIP_Y, &Util::easeOutElastic, nullptr);
}

void Dialog::showAccept(std::vector<std::string> pages, const std::string& iconName) {
    if (shown) return;
    updateFn = &Dialog::updateAccept;
    processNext = &Dialog::processAccept;
    // Clears any page-complete callback left from earlier, before the question's page is revealed.
    onTextShown = nullptr;
    showTexts(pages, iconName);
    // A question has no skip bar. It is not added to the scene, and processAccept leaves these
    // visibilities as set here.
    skipAll->visible = false;
    close->visible = false;
    next->visible = false;
    accept->visible = true;
    deny->visible = true;
    GuiController::activate(accept->button.get());
    GuiController::activate(deny->button.get());
    if (GuiController::i) GuiController::i->activateKeyboardMode(accept->button.get());
}

void Dialog::showTexts(std::vector<std::string>& pages, const std::string& iconName) {
    texts = pages;
    if (keys) {
        // Page key k replaces page k, or appends a page when there are fewer pages. For example, 2
        // pages and 3 keys give 3 locale pages, while pages beyond the last key keep their given
        // text.
        for (std::size_t k = 0; k < keys->size(); ++k) {
            const std::string page = LocaleImpl::get((*keys)[k], "auto");
            if (k < pages.size())
                pages[k] = page;
            else
                pages.push_back(page);
        }
    }
    // The font page is checked after the key substitution, so a locale string can also choose the
    // font. For example, "@tiny" sets font to "tiny" and is not shown.
    if (!pages.empty() && !pages.front().empty() && pages.front()[0] == '@') {
        font = pages.front().substr(1);
        pages.erase(pages.begin());
        if (!texts.empty()) texts.erase(texts.begin());
    } else {
        font = "hooge";
    }
    lines = pages;
    // texts is sized to the pages and fully overwritten with wrapped copies, wrapped with the
    // chosen font.
    texts.resize(pages.size());
    for (std::size_t k = 0; k < pages.size(); ++k)
        texts[k] = render::BlitText::wordWrapText(pages[k], font, TEXT_WIDTH);
    GuiServices::playCachedSfx("scroll");

    this->iconName = iconName;
    // The previous conversation's portrait is taken off first. autoSprite may return null, in
    // which case the box opens without a portrait.
    if (icon) graphics->remove(icon);
    icon = utils::ImageUtil::autoSprite("assets/mugshots/" + iconName);
    if (icon) {
        graphics->add(icon);
        icon->x = 6;
        icon->y = 5;
    }
    // Blocks showNext, answer and skip-all until onShow runs at the end of the slide-in.
    proceedDisabled = true;
    // Clears the last page of the previous conversation, so it does not show during the slide.
    text->set_text(std::string());
    shown = true;

    if (auto* controller = GuiController::i) {
        controller->addLayer();
        controller->deselectable = false;
        controller->canAutochangeMode = true;
    }
    if (auto* g = game()) g->add(gui);
    gui->set_y(ENTER_Y);
    // The hero stays locked under "dialog" until unlockPlayer, which hide queues.
    if (auto* g = game(); g && g->player) g->player->lock("dialog");
    slide(gui, REST_Y, &Util::easeOutElastic, &Dialog::onShow);
}

void Dialog::slide(const std::shared_ptr<EngineEntity>& entity, double toY, double (*ease)(double), Step completion) {
    platform::engine::TweenOptions options;
    options.ease = ease;
    options.tweener = game();
    // Without a completion step no listener is attached. With one, the member pointer is called on
    // this, but only while alive_ still exists.
    if (completion) {
        std::weak_ptr<int> alive = alive_;
        options.complete = platform::engine::EngineTween::Listener([this, alive, completion](platform::engine::EngineTween&) {
            if (alive.lock()) (this->*completion)();
        });
    }
    platform::engine::EngineGlobals::tween(Value(entity), Value::object({{"y", Value(toY)}}), SLIDE_TIME, options);
}

void Dialog::onShow() {
    // A box closed during its slide-in starts no page when the slide ends.
    if (!shown) return;
    proceedDisabled = false;
    // Makes this automatic first page skip the click sound; showNext sets soundMode back, so later
    // clicks play it.
    soundMode = false;
    showNext();
}

bool Dialog::revealing() const { return tmpText && tmpCaret < static_cast<int>(tmpText->size()); }

void Dialog::showNext() {
    // Set before the proceedDisabled check, so a click made during the slide-in also sets
    // noSoundOnce.
    if (soundMode) GuiController::noSoundOnce = true;
    if (proceedDisabled) return;
    if (soundMode) {
        GuiServices::playSfx("click_old");
    } else {
        soundMode = true;
    }
    // The first click on a page still being revealed shows the rest of it, and only the next click
    // advances. For example, a page of 40 code points with the caret at 12 gets showLetter(28).
    if (revealing()) {
        showLetter(static_cast<int>(tmpText->size()) - tmpCaret);
        return;
    }
    if (texts.empty()) {
        hide();
        return;
    }
    tmpText = Utf8Text::decodeLenient(texts.front());
    texts.erase(texts.begin());
    tmpCaret = 0;
    text->set_text(std::string());
    (this->*processNext)();
    // The new id voids any reveal chain queued for an earlier page. The first letter comes on the
    // next tick.
    const int id = ++revealId_;
    std::weak_ptr<int> alive = alive_;
    Main::next([this, alive, id] {
        if (alive.lock() && id == revealId_) autoshowNextLetter();
    });
    if (voices && !voices->empty()) {
        // A voice line still playing from the previous page is cut before the next one starts.
        if (voice && GuiServices::isPlaying(voice)) GuiServices::stopSound(voice);
        voice = voices->front();
        voices->erase(voices->begin());
        GuiServices::playSound(voice);
    } else {
        // Without a voice line left for this page the chatter loops instead.
        GuiServices::stopSfx(activeSound);
        GuiServices::loopSfx(dialogSound);
        activeSound = dialogSound;
    }
}

void Dialog::processNextStandart() {
    // The next arrow shows while pages remain; the close icon shows on the last page.
    next->visible = !texts.empty();
    close->visible = !next->visible;
}

void Dialog::autoshowNextLetter() {
    if (!revealing()) return;
    showLetter(1);
    if (revealing()) {
        // Reuses the current id without incrementing it, so the chain stays valid until showNext
        // or hide bumps revealId_.
        const int id = revealId_;
        std::weak_ptr<int> alive = alive_;
        Main::next([this, alive, id] {
            if (alive.lock() && id == revealId_) autoshowNextLetter();
        });
    }
}

void Dialog::showLetter(int count) {
    if (!tmpText) return;
    // The count is capped by revealing(), so a count beyond the page's end stops at the last code
    // point.
    for (int k = 0; k < count && revealing(); ++k) {
        const char32_t c = (*tmpText)[tmpCaret++];
        const std::string letter = Utf8Text::encode(std::u32string(1, c));
        // A code point that is a key of upperToLower counts as a capital and is drawn as is in
        // CAPITAL_COLOR. Other code points are mapped through lowerToUpper and drawn in the text's
        // own colour.
        const bool capital = UnicodeTools::upperToLower && UnicodeTools::upperToLower->has(static_cast<std::int32_t>(c));
        if (capital)
            text->addFormattedText(letter, CAPITAL_COLOR, font);
        else
            text->addFormattedText(UnicodeTools::lookup(letter, UnicodeTools::lowerToUpper), text->get_color(), font);
    }
    // Reached whenever the page has been fully shown, whether by the chain or by a click.
    if (!revealing()) {
        GuiServices::stopSfx(activeSound);
        if (onTextShown) onTextShown();
    }
}

// Dispatches to updateStandart or updateAccept, as chosen by the last show or showAccept.
void Dialog::update() { (this->*updateFn)(); }

void Dialog::updateStandart() {
    if (Controls::hotkey("gui")) {
        // Each hotkey is taken so it does not act again elsewhere in the same frame. "gui"
        // advances the page, and "fire" or "back" presses the skip bar.
        Controls::take("gui");
        btn->click();
        GuiServices::playSfx("click_old");
    } else if (Controls::hotkey("fire") || Controls::hotkey("back")) {
        Controls::take("fire");
        Controls::take("back");
        skipAllBtn->button->click();
        GuiServices::playSfx("click");
    }
}

void Dialog::updateAccept() {
    // In a question, "fire" or "back" counts as denying.
    if (Controls::hotkey("fire") || Controls::hotkey("back")) {
        Controls::take("fire");
        Controls::take("back");
        GuiServices::playSfx("click_old");
        deny->button->click();
    }
}

void Dialog::onSkipAll() {
    // When Controls::jumpRelease() holds, the bar acts like a click on the page area instead of
    // closing the box.
    if (Controls::jumpRelease()) {
        btn->onClick.dispatch();
        return;
    }
    // Closing is refused until the slide-in has finished.
    if (shown && !proceedDisabled) hide();
}

std::string Dialog::getSkipButton() const { return Controls::hotkeyValue("back"); }

void Dialog::updateSkipAll() {
    skipAllText->localeReplace->set("<BTN>", Value(getSkipButton()));
    skipAllText->updateLocale();
    skipAllBG->setInnerSize(skipAllText->width, 19);
    skipAllBGHover->setInnerSize(skipAllText->width, 19);
    // The label width may change with the key name, so the bar is centred again.
    skipAllBtn->x = static_cast<int>((platform::engine::EngineGlobals::width - skipAllBG->width) * 0.5);
}

void Dialog::onAccept() { answer(true); }

void Dialog::onDeny() { answer(false); }

void Dialog::answer(bool yes) {
    // Set before the proceedDisabled check, as in showNext.
    GuiController::noSoundOnce = true;
    if (proceedDisabled) return;
    GuiServices::playSfx("click_old");
    // As in showNext, the first press finishes a page still being revealed. accepted is set only
    // once the whole page is visible.
    if (revealing()) {
        showLetter(static_cast<int>(tmpText->size()) - tmpCaret);
        return;
    }
    // Set before hide, so onComplete reads the answer.
    accepted = yes;
    hide();
}

void Dialog::hide(bool immediate) {
    if (!shown) return;
    // Cleared first, so a second hide during the slide-out returns at once.
    shown = false;
    // A page still being revealed ends here, with its chatter.
    if (revealing()) GuiServices::stopSfx(activeSound);
    tmpText.reset();
    tmpCaret = 0;
    // Voids any reveal step still queued, so no letter lands after closing.
    ++revealId_;
    // The diary entry is unlocked once per conversation, then forgotten.
    if (diary) {
        GuiServices::unlockDiary(*diary);
        diary.reset();
    }
    GuiServices::playCachedSfx("scroll");
    // The chatter pool, page keys and voices apply to one conversation only and must be set again
    // before the next show.
    dialogSound = "dialog";
    keys.reset();
    voices.reset();
    if (voice && GuiServices::isPlaying(voice)) GuiServices::stopSound(voice);
    voice = nullptr;
    if (auto* controller = GuiController::i) {
        controller->removeLayer();
        controller->canAutochangeMode = false;
        controller->activateMouseMode();
    }
    // The hero is unlocked on the next tick, not here.
    Main::next(Main::Callback::bind(this, &Dialog::unlockPlayer));
    if (auto* g = game()) g->hideCoins();
    // An immediate close skips the slide-out and never sets busy.
    if (immediate) {
        leaveAndComplete();
        return;
    }
    busy = true;
    // busy stays true until onHide. The skip bar slides out too, even after a question in which it
    // was hidden.
    slide(gui, LEAVE_Y, &platform::engine::Easing::expoIn, &Dialog::onHide);
    slide(skipAll, LEAVE_Y, &platform::engine::Easing::expoIn, nullptr);
}

void Dialog::onHide() {
    busy = false;
    leaveAndComplete();
}

void Dialog::leaveAndComplete() {
    if (auto* g = game()) {
        g->remove(gui);
        g->remove(skipAll);
    }
    if (onComplete) {
        // Cleared before the call, so a handler that opens a new conversation and sets a new
        // onComplete keeps it.
        const Handler done = onComplete;
        onComplete = nullptr;
        done();
    }
}

void Dialog::unlockPlayer() {
    // Uses the same reason "dialog" that showTexts locked with.
    if (auto* g = game(); g && g->player) g->player->unlock("dialog");
}

}  // namespace gui
