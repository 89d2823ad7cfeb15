/*
 * Builds and plays one person's credit card. init checks the three required text fields and calls
 * build. build lays out every graphic in a fresh list and gives each one its own delayed slide,
 * accumulating the delay in d. It ends with an alarm that calls close. show rebuilds the card on
 * every showing after the first, sets the background colour and adds the card to the owner.
 */
#include "game/scenes/introScenes/credits/MainCredits.hpp"

#include <algorithm>

#include "game/Scenes.hpp"
#include "game/Util.hpp"
#include "game/gui/shared/RainbowText.hpp"
#include "game/render/BlitText.hpp"
#include "game/render/ExtGraphiclist.hpp"
#include "game/scenes/CutsceneMenu.hpp"
#include "game/scenes/motions/PositionTween.hpp"
#include "game/utils/ImageUtil.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/TextTools.hpp"
#include "platform/engine/EngineAlarm.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineScreen.hpp"

using platform::core::Value;
using platform::engine::EngineGlobals;
using platform::engine::EngineTween;
using platform::engine::TweenMode;

static const scenes::introScenes::ICutscene::PartClass<scenes::introScenes::credits::MainCredits> mainCreditsPartClass;

PM_REGISTER_CLASS(scenes::introScenes::credits::MainCredits, "scenes.introScenes.credits.MainCredits",
                  platform::core::Object) {
    using T = scenes::introScenes::credits::MainCredits;
    c.constructor([](const platform::core::Arguments&) { return std::make_shared<T>(); });
    c.method("close", &T::close);
}

namespace scenes::introScenes::credits {

namespace {

// Throws when the field is absent or is not text.
std::string textField(const Value& args, std::string_view field) {
    const Value v = args.get(field);
    if (!v.isText()) throw platform::core::Error(std::string("A credits card needs a text \"") + std::string(field) + "\"");
    return v.asText();
}

}  // namespace

void MainCredits::init(CutsceneMenu& menu, const Value& args) {
    owner = &menu;
    args_ = args;
    // The results are thrown away: this only makes a bad card fail at init rather than in build.
    for (const char* field : {"info", "author", "portrait"}) textField(args, field);
    build();
}

void MainCredits::build() {
    auto list = std::make_shared<render::ExtGraphiclist>();
    disp = std::make_shared<platform::engine::EngineEntity>(0, 0, list);
    // Each graphic gets its own one-shot slide with a start delay, lasting MOTION_TIME with
    // easeBackOut.
    auto slide = [this](const std::shared_ptr<render::SizedGraphic>& target, double delay, double fromX, double fromY,
                        double toX, double toY) {
        auto motion = std::make_shared<motions::PositionTween>(EngineTween::Listener{}, TweenMode::OneShot);
        motion->target = target;
        motion->delay = delay;
        disp->addTween(motion, false);
        motion->setMotion(fromX, fromY, toX, toY, MOTION_TIME, &Util::easeBackOut);
    };

    // d is the running start delay, y is the top of the current line starting at 93, and m is the
    // farthest word end reached.
    double d = 0;
    double y = 93;
    double m = 0;
    for (const auto& line : platform::core::TextTools::split(textField(args_, "info"), "\n")) {
        double x = 30;
        double h = 0;
        bool first = true;
        for (const auto& word : platform::core::TextTools::split(line, " ")) {
            auto text = std::make_shared<render::BlitText>("main", 0, 0, x, y);
            text->set_color(0x0073CE);
            text->set_text(word);
            list->add(text);
            // The first word of a line enters from just off the left edge (-width); the other
            // words enter from the right edge.
            slide(text, d, first ? -text->width : EngineGlobals::width, y, x, y);
            first = false;
            // The x position advances by the word's width plus a 5-pixel gap. For example, words
            // 30 and 20 wide take x from 30 to 65 to 90, so m is 90 and d grows by 0.4.
            x += text->width + 5;
            d += WORD_DELAY;
            h = std::max(h, static_cast<double>(text->height));
            m = std::max(m, x);
        }
        // The next line starts 3 pixels below the tallest word on this line.
        y += h + 3;
    }

    // Undoing 2 of those 3 pixels puts the name 1 pixel below the last line.
    y -= 2;
    d += 0.3;
    auto name = std::make_shared<render::BlitText>("main", 0, 0, m + 2, y);
    gui::shared::RainbowText::makeRainbow(textField(args_, "author"), *name);
    list->add(name);
    slide(name, d, m + 2, EngineGlobals::height, m + 2, y);

    const std::string portraitName = textField(args_, "portrait");
    d += 0.3;
    // A missing portrait or icon is left out, without an error.
    if (auto portrait = utils::ImageUtil::autoSprite(portraitName, 173, 23)) {
        list->add(portrait);
        slide(portrait, d, EngineGlobals::width, 23, 173, 23);
    }
    d += 0.4;
    if (auto icon = utils::ImageUtil::autoSprite(portraitName + "_icon")) {
        list->add(icon);
        // The icon drops from above the screen to sit 2 pixels above the name's top.
        slide(icon, d, m + 2, -icon->height, m + 2, y - icon->height - 2);
    }

    // The only tween added with true. Its delay d + 2.0 closes the card two seconds after the
    // icon's start delay.
    disp->addTween(std::make_shared<platform::engine::EngineAlarm>(
                       d + 2.0, EngineTween::Listener([this](EngineTween&) { close(); }), TweenMode::OneShot),
                   true);
}

void MainCredits::show() {
    // Its animations ran out the first time: a card shown again starts over.
    if (shown_) build();
    shown_ = true;
    // The colour is set on the screen and, when a global scene exists, on that scene as well; hide
    // restores neither.
    if (Scenes::global) Scenes::global->setBackgroundColor(BACKGROUND);
    EngineGlobals::screen().color = BACKGROUND;
    owner->add(disp);
}

void MainCredits::hide() { owner->remove(disp); }

void MainCredits::close() { owner->next(); }

}  // namespace scenes::introScenes::credits
