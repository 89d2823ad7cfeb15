/*
 * Plays a JSON-described animation as a cutscene part. The constructor parses the description and
 * checks its parts and length. It makes each part's picture, stores it in the part under "image",
 * and stacks every picture plus the cloud border in one entity. show adds that entity, then
 * applies, schedules or tweens each motion step against the timeline's offset, and schedules
 * finish at the timeline's length. finish hands control back to the player. The skip button
 * helpers are shared with map cutscenes.
 */
#include "game/scenes/introScenes/MotionScene.hpp"

#include <cmath>

#include "game/LocaleImpl.hpp"
#include "game/Main.hpp"
#include "game/Scenes.hpp"
#include "game/gui/GuiController.hpp"
#include "game/render/BlitText.hpp"
#include "game/render/ExtGraphiclist.hpp"
#include "game/scenes/CutsceneMenu.hpp"
#include "game/utils/ImageUtil.hpp"
#include "platform/core/DynamicObject.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/core/TimeStamp.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/engine/EngineAlarm.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineScreen.hpp"
#include "platform/engine/EngineVarTween.hpp"
#include "platform/formats/RelaxedJson.hpp"

using platform::core::Error;
using platform::core::Value;
using platform::engine::EngineTween;
using platform::engine::TweenMode;

// Makes the class one that a cutscene script may name as a part.
static const scenes::introScenes::ICutscene::PartClass<scenes::introScenes::MotionScene> motionScenePartClass;

// Scripts may read and replace desc and call finish.
PM_REGISTER_CLASS(scenes::introScenes::MotionScene, "scenes.introScenes.MotionScene", platform::core::Object) {
    using T = scenes::introScenes::MotionScene;
    c.field("desc", &T::desc);
    c.method("finish", &T::finish);
}

namespace scenes::introScenes {

namespace {

/// A number field of a step or of the description; absent reads as `absent`.
double numberOf(const Value& object, std::string_view field, double absent) {
    const Value v = object.get(field);
    // Any non-number value, null included, reads as absent.
    return v.isNumber() ? v.toFloat() : absent;
}

/// Takes a field out of an anonymous object and gives its value (null when absent).
Value take(const Value& object, std::string_view field) {
    Value v = object.get(field);
    // The step object is changed in place, so after the control fields are taken, the step holds
    // only target properties.
    object.asObject()->remove(field);
    return v;
}

}  // namespace

MotionScene::MotionScene(const std::string& path) : path_(path) {
    const std::string text = platform::display::AssetAccess::instance().getText(path);
    try {
        desc = platform::formats::RelaxedJson::parse(text);
    } catch (const Error& e) {
        // Parse errors are thrown again with the asset path in front.
        throw Error(path + ": " + e.text());
    }
    const Value parts = desc.get("parts");
    if (!desc.isObject() || !parts.isArray()) throw Error(path + ": a motion scene needs a list \"parts\"");
    if (!desc.get("length").isNumber()) throw Error(path + ": a motion scene needs a number \"length\"");
    render::ExtGraphiclist::GraphicArray graphics;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Value& part = parts[i];
        const Value asset = part.get("asset");
        // A part that is not an object, or whose asset is not text, gets no picture and fails on
        // the next line.
        auto graphic = part.isObject() && asset.isText() ? utils::ImageUtil::autoSprite(asset.asText()) : nullptr;
        if (!graphic)
            throw Error(path + ": part " + std::to_string(i) + " names no picture (" + asset.toText() + ")");
        // The picture is kept inside the part, so every later step finds it under "image".
        part.set("image", Value(std::static_pointer_cast<render::SizedGraphic>(graphic)));
        graphics.push_back(graphic);
    }
    if (!desc.has("offset")) desc.set("offset", Value(0));
    // The border follows the parts' pictures, so graphic i belongs to part i and the border is
    // last.
    graphics.push_back(utils::ImageUtil::stamp(BORDER));
    disp = std::make_shared<platform::engine::EngineEntity>(0, 0, std::make_shared<render::ExtGraphiclist>(graphics));
}

void MotionScene::init(CutsceneMenu& menu, const Value& args) {
    owner = &menu;
    // Only a Bool true makes the skip button.
    if (args.get("buttons").isBool() && args.get("buttons").asBool()) {
        skip = makeSkipButton();
        skip->onClick = [&menu] { menu.skip(); };
        skipEnt = std::make_shared<platform::engine::EngineEntity>(0, 0, skip);
    }
}

std::shared_ptr<gui::components::ComposedButton> MotionScene::makeSkipButton() {
    const std::string label = LocaleImpl::get("#SKIP_CUTSCENE", "data");
    auto text = [&label](int tint) {
        // The line is drawn a pixel below its point and reaches down to the descenders: raised
        // by three, the text ends two rows above the screen's last row, inside the plate the
        // cloud border leaves for it.
        auto t = std::make_shared<render::BlitText>("hooge", 70, 8, 0, SKIP_TEXT_Y);
        t->align = render::Align::Center;
        t->set_color(tint);
        t->set_text(label);
        return t;
    };
    auto button = std::make_shared<gui::components::ComposedButton>(
        render::ExtGraphiclist::GraphicArray{text(0x8591C5)}, render::ExtGraphiclist::GraphicArray{text(0xA1AFEE)},
        std::nullopt, platform::display::Rect{93, 152, 70, 8});
    button->x = 93;
    button->y = 152;
    button->pressedOffset = 1;
    return button;
}

void MotionScene::showSkipButton(CutsceneMenu& owner, const std::shared_ptr<platform::engine::EngineEntity>& skipEnt,
                                 gui::components::ComposedButton& skip, bool autochange) {
    owner.add(skipEnt);
    auto* gui = gui::GuiController::i;
    // With no focus controller, the button is still added to the scene but gets no focus.
    if (!gui) return;
    gui->clear();
    gui->deselectable = false;
    if (autochange) gui->canAutochangeMode = true;
    gui::GuiController::activate(skip.button.get());
    gui->select(skip.button.get());
}

void MotionScene::hideSkipButton(CutsceneMenu& owner, const std::shared_ptr<platform::engine::EngineEntity>& skipEnt) {
    owner.remove(skipEnt);
    if (auto* gui = gui::GuiController::i) gui->clear();
}

void MotionScene::applyMotion(const Value& part, const Value& values) {
    // An absent init or finish reads as null and does nothing.
    if (!values.isObject()) return;
    const Value image = part.get("image");
    try {
        // Each field is set on the picture by name. An unknown property or a wrong value type
        // raises an Error, which is thrown again with the file's path.
        for (const auto& field : values.asObject()->fields())
            platform::core::FieldAccess::set(image, field.first, field.second);
    } catch (const Error& e) {
        throw Error(path_ + ": " + e.text());
    }
}

std::shared_ptr<EngineTween> MotionScene::createMotion(const Value& part, const Value& values,
                                                       EngineTween::Listener onEnd, double duration) {
    auto motion = std::make_shared<platform::engine::EngineVarTween>(std::move(onEnd), TweenMode::OneShot);
    disp->addTween(motion, false);
    // A step naming a field the picture lacks, or giving it no number, is an error of the file.
    try {
        motion->tween(part.get("image"), values, duration);
    } catch (const Error& e) {
        throw Error(path_ + ": " + e.text());
    }
    return motion;
}

std::shared_ptr<EngineTween> MotionScene::startMotion(const Value& part, const Value& init, const Value& values,
                                                      EngineTween::Listener onEnd, double duration) {
    applyMotion(part, init);
    return createMotion(part, values, std::move(onEnd), duration);
}

void MotionScene::show() {
    // The background and screen colours are fixed for every motion scene.
    if (Scenes::global) Scenes::global->setBackgroundColor(0x324991, false);
    platform::engine::EngineGlobals::screen().color = 0x3A549B;
    owner->add(disp);

    const double offset = numberOf(desc, "offset", 0);
    start = platform::core::TimeStamp::now() + offset;
    // Schedules action once, delay seconds from now, as a one-shot alarm on the scene's entity.
    auto alarm = [this](double delay, std::function<void()> action) {
        disp->addTween(std::make_shared<platform::engine::EngineAlarm>(
                           delay, EngineTween::Listener([action](EngineTween&) { action(); }), TweenMode::OneShot),
                       true);
    };

    const Value parts = desc.get("parts");
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Value part = parts[i];
        // A part's own "init" is applied at once, before any of its steps.
        applyMotion(part, part.get("init"));
        const Value motion = part.get("motion");
        if (!motion.isArray()) continue;
        for (std::size_t j = 0; j < motion.size(); ++j) {
            const Value step = motion[j];
            if (!step.isObject()) continue;
            // "end" is a duration, not a time on the timeline: {start: 2, end: 1.5} runs from 2 to
            // 3.5.
            const double s = numberOf(step, "start", 0);
            const double d = numberOf(step, "end", 0);
            take(step, "start");
            take(step, "end");
            const Value init = take(step, "init");
            const Value finish = take(step, "finish");
            const Value targets = step;
            // An instant step uses only its targets; its init and finish are dropped. For example,
            // with offset 1, start 3 waits 2 seconds, while start 0.5 applies at once.
            if (d == 0) {
                if (s - offset > 0)
                    alarm(s - offset, [this, part, targets] { applyMotion(part, targets); });
                else
                    applyMotion(part, targets);
                continue;
            }
            // The step's "finish" values are set when its tween ends.
            auto onEnd = EngineTween::Listener([this, part, finish](EngineTween&) { applyMotion(part, finish); });
            if (s - offset > 0) {
                // A step still to come applies its init only when its start arrives.
                alarm(s - offset, [this, part, init, targets, onEnd, d] { startMotion(part, init, targets, onEnd, d); });
                continue;
            }
            applyMotion(part, init);
            // A step already over is applied whole at once. With offset 5, start 1 and end 3, the
            // step ends at 4, which is before 5, so init, targets and finish are all set and no
            // tween is made.
            if (s + d <= offset) {
                applyMotion(part, targets);
                applyMotion(part, finish);
                continue;
            }
            auto tween = createMotion(part, targets, onEnd, d);
            // A step under way when the timeline starts begins part-way through its course.
            if (offset > s) tween->set_percent((offset - s) / d);
        }
    }

    // The length is measured from timeline zero: with length 10 and offset 4, finish runs after 6
    // seconds.
    alarm(numberOf(desc, "length", 0) - offset, [this] { finish(); });

    // Passing false leaves the controller's automatic mode change as it is.
    if (skip) showSkipButton(*owner, skipEnt, *skip, false);
}

void MotionScene::finish() {
    // Only a Bool true plays the next command at once.
    const Value fast = desc.get("fast");
    if (fast.isBool() && fast.asBool())
        owner->next(true);
    else
        owner->fade(owner->nextCommand());
}

void MotionScene::hide() {
    // Only the entity and the button leave the scene. The pictures keep whatever properties the
    // steps gave them.
    owner->remove(disp);
    if (skip) hideSkipButton(*owner, skipEnt);
}

}  // namespace scenes::introScenes
