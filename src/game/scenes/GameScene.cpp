/*
 * Implements the in-game scene, which shows one room of the world at a time together with the
 * hero, the HUD, a full-screen fade overlay and the slides between rooms. create sets GameScene::i
 * before build runs. loadMap removes the old room's entities, builds the new room from its map
 * data, runs load and queues a checkpoint; transits, warps and reloads after a death or restart
 * all go through loadMap or load. The overlay runs one fade at a time: fadeScreen drops requests
 * while a fade runs, and onScreenFade runs the pending callback when the screen is fully covered,
 * then fades back out.
 */
#include "game/scenes/GameScene.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "game/Boot.hpp"
#include "game/Constants.hpp"
#include "game/ObjectInitData.hpp"
#include "game/Util.hpp"
#include "game/Controls.hpp"
#include "game/Main.hpp"
#include "game/Progress.hpp"
#include "game/SaveManager.hpp"
#include "game/Scenes.hpp"
#include "game/UnicodeTools.hpp"
#include "game/gui/GuiController.hpp"
#include "game/modules/interactive/GateButton.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/GravityModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/MoveableModule.hpp"
#include "game/modules/base/SolidModule.hpp"
#include "game/modules/base/TemporarySolidType.hpp"
#include "game/modules/levelBridges/Door.hpp"
#include "game/modules/levelBridges/Exit.hpp"
#include "game/modules/visuals/SfxModule.hpp"
#include "game/modules/visuals/NoteDisplay.hpp"
#include "game/objects/CompactTileAtlas.hpp"
#include "game/objects/MapLoader.hpp"
#include "game/objects/MapLayer.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/objects/SingletoneSaver.hpp"
#include "game/objects/TextDisplay.hpp"
#include "game/render/AtlasTilemap.hpp"
#include "game/render/BlitText.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/render/TransitRender.hpp"
#include "game/scenes/MapLink.hpp"
#include "game/scenes/MapMenu.hpp"
#include "game/scenes/motions/AlphaTween.hpp"
#include "game/scenes/motions/PositionTween.hpp"
#include "game/utils/ImageUtil.hpp"
#include "game/utils/InventoryManager.hpp"
#include "game/utils/SaveState.hpp"
#include "game/utils/Scripter.hpp"
#include "game/utils/SoundUtil.hpp"
#include "platform/app/CrashReporter.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/Function.hpp"
#include "platform/core/IntMapBinding.hpp"
#include "platform/core/NumberText.hpp"
#include "platform/core/PathText.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/engine/Easing.hpp"
#include "platform/engine/EngineCore.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineSound.hpp"

using platform::core::Value;
using platform::engine::EngineGlobals;
using platform::engine::EngineTween;
using platform::engine::TweenMode;

namespace {

/// A class given by name from a script: the class value itself.
const platform::core::ClassInfo& classArgument(const Value& value) {
    // Only a class value with a class behind it is accepted; anything else throws.
    if (!value.isClass() || !value.asClass()) throw platform::core::Error("GameScene: a component class was expected");
    return *value.asClass();
}

/// The modules appended to the list given (a new list when none is given); returns the list.
Value appendTo(const Value& list, const scenes::GameScene::ModuleList& modules) {
    // An array argument receives the modules after its own items; any other value, null included,
    // gives a new array.
    Value out = list.isArray() ? list : Value::array({});
    for (const auto& module : modules) out.asArray()->items.push_back(Value(module));
    return out;
}

/// The GUI controller of the main object; null before the boot step "Gui".
gui::GuiController* guiController() { return Main::instance ? Main::instance->gui.get() : nullptr; }

}  // namespace

// Exposes the scene to scripts. Most fields bind directly; `guids` goes through an int-keyed map
// binding and `color` through get_color and set_color. Methods with optional or function arguments
// are wrapped so they read their arguments by position.
PM_REGISTER_CLASS(scenes::GameScene, "scenes.GameScene", scenes::SceneWrapper) {
    using T = scenes::GameScene;
    using platform::core::Arguments;
    c.constructor([](const Arguments&) { return T::create(); });
    c.staticField("i", [] { return Value(T::i); });
    // noMainMenu becomes true only for a boolean true; any other value sets it false.
    c.staticField(
        "noMainMenu", [] { return Value(T::noMainMenu); },
        [](const Value& v) { T::noMainMenu = v.isBool() && v.asBool(); });

    c.field("playerOwner", &T::playerOwner);
    c.field("player", &T::player);
    c.field("playerStartX", &T::playerStartX);
    c.field("playerStartY", &T::playerStartY);
    c.field("map", &T::map);
    c.field("textDisp", &T::textDisp);
    c.field("textBuffer", &T::textBuffer);
    c.field("singletoneObjects", &T::singletoneObjects);
    c.field("singletoneSaver", &T::singletoneSaver);
    c.field("guidCounter", &T::guidCounter);
    c.field("mapObjects", &T::mapObjects);
    c.field("tileLayers", &T::tileLayers);
    c.field("temporaryObjects", &T::temporaryObjects);
    c.field("prevMap", &T::prevMap);
    c.field("activeMap", &T::activeMap);
    using Guids = platform::core::IntMapBinding<std::shared_ptr<objects::ModularEntity>>;
    c.property(
        "guids", [](T& self) { return Guids::of(self, &T::guids, "guids"); },
        [](T& self, const Value& v) { Guids::assign(self.guids, v, "guids"); });
    c.field("singletoneReset", &T::singletoneReset);
    c.field("leftMap", &T::leftMap);
    c.field("rightMap", &T::rightMap);
    c.field("topMap", &T::topMap);
    c.field("bottomMap", &T::bottomMap);
    c.field("transitImage", &T::transitImage);
    c.field("transitMotion", &T::transitMotion);
    c.field("fadingOverlay", &T::fadingOverlay);
    c.field("fadingOverlayAlpha", &T::fadingOverlayAlpha);
    c.field("gui", &T::gui);
    c.field("resetSound", &T::resetSound);
    c.field("finishing", &T::finishing);
    c.field("mainMenu", &T::mainMenu);
    c.field("dialog", &T::dialog);
    c.field("noteDisplay", &T::noteDisplay);
    c.field("background", &T::background);
    c.field("border", &T::border);
    c.field("reloading", &T::reloading);
    c.field("coinDisplay", &T::coinDisplay);
    c.field("cutsceneLock", &T::cutsceneLock);
    c.property("color", &T::get_color, &T::set_color);
    c.field("firstBoot", &T::firstBoot);
    c.field("isSecret", &T::isSecret);

    c.method("gameBoot", &T::gameBoot);
    // The arguments are (colour, callback, duration = 0.5, fadeIn = false); a second argument that
    // is not a function gives no callback.
    c.method("fadeScreen", [](T& self, const Arguments& a) -> Value {
        platform::core::Callback<> done;
        if (a[1].isFunction()) {
            const auto fn = a[1].asFunction();
            done = platform::core::Callback<>([fn] { fn->call({}); });
        }
        self.fadeScreen(static_cast<std::int32_t>(scenes::GlobalScene::colorOf(a[0])), done, a.get<double>(2, 0.5),
                        a.get<bool>(3, false));
        return {};
    });
    // Calls the completion handler by hand with the overlay's own tween, as if that fade had just
    // ended.
    c.method("onScreenFade", [](T& self, const Arguments&) -> Value {
        self.onScreenFade(*self.fadingOverlayAlpha);
        return {};
    });
    c.method("showText", &T::showText);
    c.method("showCoins", [](T& self, const Arguments& a) -> Value {
        self.showCoins(a.get<bool>(0, true));
        return {};
    });
    c.method("showCrystalls", [](T& self, const Arguments& a) -> Value {
        self.showCrystalls(a.get<bool>(0, true));
        return {};
    });
    // Starts the wait of COUNTER_STAY_TIME seconds after which the counter hides.
    c.method("coinsShown", [](T& self, const Arguments&) -> Value {
        EngineTween shown;  // the counter's tween is not read
        self.coinsShown(shown);
        return {};
    });
    c.method("hideCoins", &T::hideCoins);
    c.method("updateUI", &T::updateUI);

    // The class comes first, then the cell's column and row.
    c.method("moduleAt", [](T& self, const Arguments& a) -> Value {
        return self.moduleAt(classArgument(a[0]), a.get<int>(1), a.get<int>(2));
    });
    // An optional fourth argument is a list to append to.
    c.method("modulesAt", [](T& self, const Arguments& a) -> Value {
        return appendTo(a[3], self.modulesAt(classArgument(a[0]), a.get<int>(1), a.get<int>(2)));
    });
    // An optional second argument is a list to append to.
    c.method("getModules", [](T& self, const Arguments& a) -> Value {
        return appendTo(a[1], self.getModules(classArgument(a[0])));
    });
    // The arguments are (types, x0, y0, x1, y1, filter). An entity passes the script filter only
    // when the filter returns a boolean true; any other result drops it.
    c.method("traceLine", [](T& self, const Arguments& a) -> Value {
        T::EntityFilter filter;
        if (a[5].isFunction()) {
            const auto fn = a[5].asFunction();
            filter = [fn](const std::shared_ptr<objects::ModularEntity>& e) {
                const Value arg(e);
                const Value result = fn->call(std::span<const Value>(&arg, 1));
                return result.isBool() && result.asBool();
            };
        }
        return self.traceLine(platform::core::ValueConvert<std::vector<std::string>>::from(a[0]), a.get<int>(1),
                              a.get<int>(2), a.get<int>(3), a.get<int>(4), filter);
    });

    c.method("loadMap", &T::loadMap);
    c.method("load", &T::load);
    c.method("resetCallback", &T::resetCallback);
    c.method("checkpoint", &T::checkpoint);
    c.method("transitLeft", &T::transitLeft);
    c.method("transitRight", &T::transitRight);
    c.method("transitVertical", &T::transitVertical);
    c.method("transit", &T::transit);
    c.method("scanDoor", &T::scanDoor);
    c.method("stopDoorLock", &T::stopDoorLock);
    c.method("onTransitEnd", &T::onTransitEnd);
    c.method("transitBack", &T::transitBack);
    c.method("onWarpFade", &T::onWarpFade);
    // The arguments are (room, x = 0, y = 0, noFade = false); the cell (0, 0) stands for the
    // room's start marker.
    c.method("warp", [](T& self, const Arguments& a) -> Value {
        self.warp(a[0].as<scenes::MapNode>(), a.get<int>(1, 0), a.get<int>(2, 0), a.get<bool>(3, false));
        return {};
    });
    c.method("die", &T::die);
    c.method("onDyingDone", &T::onDyingDone);
    c.method("onRestartClick", &T::onRestartClick);
    c.method("onRestartFade", &T::onRestartFade);
    // The argument is secret, false when left out.
    c.method("finish", [](T& self, const Arguments& a) -> Value {
        self.finish(a.get<bool>(0, false));
        return {};
    });
    c.method("onFinished", &T::onFinished);
}

namespace scenes {

namespace {

/// The fade colour of a death and a restart.
constexpr std::int32_t RELOAD_FADE_COLOUR = 0x1C374E;

/// The counter's places and timings.
constexpr double COUNTER_Y = 7;
// The counter slides on row 7 from x = -4 to x = 9, and later on to x = 22. Each slide takes one
// second, and an auto-hiding counter stays three seconds in between.
constexpr double COUNTER_IN_FROM = -4;
constexpr double COUNTER_SHOWN_X = 9;
constexpr double COUNTER_OUT_TO = 22;
constexpr double COUNTER_SLIDE_TIME = 1.0;
constexpr double COUNTER_STAY_TIME = 3.0;

/// A step of building the scene, traced as a step of the scene's own construction ("new").
void traceConstructionStep(const char* step, int line) {
    // The trace names this file's base name, the given line, and the position GameScene "new", so
    // the construction steps can be followed in the trace log.
    platform::core::TraceLog::trace(
        Value(step), platform::core::TracePosition{std::string(platform::core::traceBaseName(__FILE__)), line,
                                                   "GameScene", "new", {}});
}

}  // namespace

// Does nothing; create builds the scene.
GameScene::GameScene(Token) {}

std::shared_ptr<GameScene> GameScene::create() {
    // i points at the scene before build runs.
    auto scene = std::make_shared<GameScene>(Token{});
    i = scene;
    scene->build();
    return scene;
}

void GameScene::build() {
    // The title menu and the dialog come first; the GUI is made last, with a pointer to this
    // scene.
    mainMenu = std::make_shared<gui::MainMenu>();
    dialog = std::make_shared<gui::Dialog>();

    // The counter starts transparent at its shown place; slideCounterIn only acts while alpha is
    // 0.
    coinDisplay = std::make_shared<render::BlitText>(COUNTER_FONT, 40, 8, COUNTER_SHOWN_X, COUNTER_Y);
    coinDisplay->alpha = 0;
    addGraphic(coinDisplay, 1);

    // The note display lives on an entity of its own, added to the scene like any other module
    // owner.
    map = std::make_shared<objects::GameMap>();
    add(map);
    noteDisplay = std::make_shared<modules::visuals::NoteDisplay>();
    auto noteOwner = std::make_shared<objects::ModularEntity>();
    noteOwner->add(noteDisplay, false, true);
    add(noteOwner);
    traceConstructionStep("Note/MM/Dialog", __LINE__);

    // Without the border picture, the border is an empty graphic slot; updateUI can fill it later.
    border = addGraphic(utils::ImageUtil::hasImage(BORDER_PICTURE) ? utils::ImageUtil::stamp(BORDER_PICTURE) : nullptr,
                        4);
    background = std::make_shared<platform::engine::EngineEntity>(0, 0);
    // Layer 1001 keeps the room's backdrop behind the room's layers and objects, which start at
    // depth 1000.
    background->set_layer(1001);
    add(background);
    traceConstructionStep("border/bg/Game map", __LINE__);

    playerOwner = std::make_shared<objects::ModularEntity>();
    // The hero is one entity for the whole game; each room only moves it and changes its layer.
    player = playerOwner->request<modules::PlayerModule>();
    add(playerOwner);
    traceConstructionStep("Player", __LINE__);

    textDisp = std::make_shared<objects::TextDisplay>();
    textDisp->set_layer(1);
    add(textDisp);
    textBuffer.clear();
    traceConstructionStep("Text display", __LINE__);

    transitImage = std::make_shared<render::TransitRender>();
    // The transit picture stays hidden until a transit or a warp snaps the screen into it.
    transitImage->visible = false;
    addGraphic(transitImage, 100);
    traceConstructionStep("Transit/warp images", __LINE__);

    // The overlay is the atlas's white picture stretched over the screen and tinted for each fade;
    // without that picture, building throws.
    if (!utils::ImageUtil::whiteReg) throw platform::core::Error("The in-game scene needs the white picture of the atlas");
    fadingOverlay = std::make_shared<render::ExtStamp>(utils::ImageUtil::whiteReg, 0, 0);
    fadingOverlay->scaleX = EngineGlobals::width;
    fadingOverlay->scaleY = EngineGlobals::height;
    fadingOverlay->visible = false;
    addGraphic(fadingOverlay, 5);
    // This one tween is restarted by fadeScreen for every fade, with onScreenFade as its
    // completion.
    fadingOverlayAlpha = std::make_shared<motions::AlphaTween>(EngineTween::Listener::bind(this, &GameScene::onScreenFade),
                                                               TweenMode::Persist);
    fadingOverlayAlpha->autoVisible = true;
    addTween(fadingOverlayAlpha);
    traceConstructionStep("Fade image", __LINE__);

    // The hero and the saver are the singleton set: singletoneReset saves it at checkpoints and
    // loads it back after a death or a restart.
    singletoneSaver = std::make_shared<objects::SingletoneSaver>();
    singletoneObjects = {playerOwner, singletoneSaver};
    singletoneReset = std::make_shared<utils::SaveState>();
    traceConstructionStep("Singletone", __LINE__);

    // A new inventory is made together with the scene.
    gui = std::make_shared<gui::GameGui>(this);
    Progress::inventory = std::make_shared<utils::InventoryManager>();
}

// Null when the scene keeps no colour; otherwise the colour as a 32-bit number.
Value GameScene::get_color() const { return color ? Value(static_cast<std::int32_t>(*color)) : Value(); }

// Null clears the kept colour; any other value goes through GlobalScene::colorOf. The given value
// is returned as it came.
Value GameScene::set_color(const Value& value) {
    if (value.isNull())
        color.reset();
    else
        color = GlobalScene::colorOf(value);
    return value;
}

// ---------------------------------------------------------------------------------------------
// Engine slots

void GameScene::begin() {
    // The backdrop colour that end kept is restored when the scene comes back.
    if (color && Scenes::global) Scenes::global->setBackgroundColor(*color);
    // In game the GUI stays in mouse mode and does not change modes on its own; end gives that
    // back.
    if (auto* controller = guiController()) {
        controller->canAutochangeMode = false;
        controller->mouseMode = true;
    }
    gui->setMode(gui::GuiMode::GInactive);
    // Only the first begin fades in from black over one second and, on the next frame, opens the
    // title menu unless noMainMenu is set.
    if (firstBoot) {
        fadeScreen(0x000000, {}, 1.0, true);
        Main::next(Main::Callback::bind(this, &GameScene::gameBoot));
        firstBoot = false;
    }
    // Each begin starts the room's ambient music again.
    if (activeMap && activeMap->ambient) utils::SoundUtil::playMusic(*activeMap->ambient);
    // A title menu that was open when the scene was left is shown again.
    if (mainMenu->shown) mainMenu->show();
}

void GameScene::gameBoot() {
    if (!noMainMenu) mainMenu->show();
}

void GameScene::end() {
    // Keeps the backdrop colour in effect now so begin can restore it, closes an open dialog, and
    // sets AWAY_COLOR for whatever scene comes next.
    if (Scenes::global) color = Scenes::global->bgColor;
    if (dialog->shown) dialog->hide(true);
    if (Scenes::global) Scenes::global->setBackgroundColor(AWAY_COLOR);
    if (auto* controller = guiController()) controller->canAutochangeMode = true;
}

bool GameScene::textLocked() const {
    // The hero is held by a note, a sign or a dialog; update then ignores the GUI toggle and the
    // reset input.
    return player && (player->lockedBy("note") || player->lockedBy("sign") || player->lockedBy("dialog"));
}

void GameScene::update() {
    // While the overlay fades or the game is finishing, only the scene's own step runs: no dialog,
    // hotkeys, GUI toggle or reset.
    if (fadingOverlayAlpha->active || finishing) {
        SceneWrapper::update();
        return;
    }
    if (dialog->shown) dialog->update();
    // An open note answers the press that closes it before the menu hotkeys can.
    if (noteDisplay) noteDisplay->closeOnPress();
    const bool locked = textLocked();
    // The HUD relinks the focus controller, which would take the title menu's layer and keys
    // with it.
    if (!locked && !mainMenu->shown && Controls::gui()) {
        const gui::GuiMode mode = gui->guiMode;
        // The GUI input toggles: the active and inventory modes go inactive, and any other mode
        // becomes active.
        gui->setMode(mode == gui::GuiMode::GActive || mode == gui::GuiMode::GInventory ? gui::GuiMode::GInactive
                                                                                      : gui::GuiMode::GActive);
        utils::SoundUtil::playSfx("click");
    }
    // Hotkeys are not polled while a cutscene holds the scene.
    if (!cutsceneLock) Controls::updateHotkeys();
    // Asked every frame: the hold timer of the reset input runs even while it cannot act.
    const bool reset = Controls::hotkey("reset");
    if (reset && !cutsceneLock && !locked) onRestartClick();
    // During a transit the camera follows the slide from its start offset to (0, 0).
    if (transitMotion) {
        EngineGlobals::camera().x = transitMotion->x;
        EngineGlobals::camera().y = transitMotion->y;
    }
    SceneWrapper::update();
}

// ---------------------------------------------------------------------------------------------
// Fades, counter, banner, theme

void GameScene::fadeScreen(std::int32_t color, platform::core::Callback<> callback, double duration, bool fadeIn) {
    // A request while a fade runs is dropped, callback included.
    if (fadingOverlayAlpha->active) return;
    fadingOverlay->set_color(color);
    // A fade out (alpha 0 to 1) keeps the callback for onScreenFade. A fade in (1 to 0) clears it,
    // since it never reaches full cover.
    if (!fadeIn) {
        fadingOverlayCallback = std::move(callback);
        fadingOverlayAlpha->tween(fadingOverlay, 0.0, 1.0, duration);
    } else {
        fadingOverlayCallback = {};
        fadingOverlayAlpha->tween(fadingOverlay, 1.0, 0.0, duration);
    }
}

// Runs when the overlay's tween ends. At full cover it starts the fade back with the same
// duration, then runs the callback; at any other alpha, such as the end of a fade back, it does
// nothing. The callback is moved out and cleared before it runs, so it runs once.
void GameScene::onScreenFade(EngineTween&) {
    if (fadingOverlay->alpha != 1.0) return;
    fadingOverlayAlpha->tween(fadingOverlay, 1.0, 0.0, fadingOverlayAlpha->duration);
    if (fadingOverlayCallback) {
        const platform::core::Callback<> callback = std::move(fadingOverlayCallback);
        fadingOverlayCallback = {};
        callback();
    }
}

void GameScene::showCoins(bool autoHide) {
    // Without an inventory the counter reads 0; for example, 12 coins give "cx12".
    const std::int32_t coins = Progress::inventory ? Progress::inventory->coins : 0;
    coinDisplay->set_text("cx" + std::to_string(coins));
    slideCounterIn(autoHide);
}

// Shares showCoins's slide, with the prefix "CX" and the digits shifted to their crystal codes.
void GameScene::showCrystalls(bool autoHide) {
    std::string digits = std::to_string(Progress::inventory ? Progress::inventory->crystalls : 0);
    // The crystal digits of the counter's font sit 15 codes below the digits.
    for (char& c : digits) c = static_cast<char>(c - 15);
    coinDisplay->set_text("CX" + digits);
    slideCounterIn(autoHide);
}

void GameScene::slideCounterIn(bool autoHide) {
    // Only a fully hidden counter slides in. A visible or half-faded one only takes the new text.
    if (coinDisplay->alpha != 0) return;
    // The position and alpha tweens run side by side for one second with quadOut. Only an
    // auto-hiding counter's alpha tween calls coinsShown when it ends.
    auto slide = std::make_shared<motions::PositionTween>(EngineTween::Listener(), TweenMode::OneShot);
    slide->target = coinDisplay;
    addTween(slide);
    slide->setMotion(COUNTER_IN_FROM, COUNTER_Y, COUNTER_SHOWN_X, COUNTER_Y, COUNTER_SLIDE_TIME,
                     platform::engine::Easing::quadOut);
    auto fade = std::make_shared<motions::AlphaTween>(
        autoHide ? EngineTween::Listener::bind(this, &GameScene::coinsShown) : EngineTween::Listener(),
        TweenMode::OneShot);
    addTween(fade);
    fade->tween(coinDisplay, 0.0, 1.0, COUNTER_SLIDE_TIME, platform::engine::Easing::quadOut);
}

void GameScene::coinsShown(EngineTween&) {
    // Once fully shown, the counter stays three seconds, then hideCoins slides it out.
    EngineGlobals::alarm(COUNTER_STAY_TIME, EngineTween::Listener([this](EngineTween&) { hideCoins(); }));
}

void GameScene::hideCoins() {
    // A hidden counter is left alone. Otherwise it slides from x 9 to 22 and fades to 0 over one
    // second with quartIn, speeding up as it leaves.
    if (coinDisplay->alpha == 0) return;
    auto slide = std::make_shared<motions::PositionTween>(EngineTween::Listener(), TweenMode::OneShot);
    slide->target = coinDisplay;
    addTween(slide);
    slide->setMotion(COUNTER_SHOWN_X, COUNTER_Y, COUNTER_OUT_TO, COUNTER_Y, COUNTER_SLIDE_TIME,
                     platform::engine::Easing::quartIn);
    auto fade = std::make_shared<motions::AlphaTween>(EngineTween::Listener(), TweenMode::OneShot);
    addTween(fade);
    fade->tween(coinDisplay, 1.0, 0.0, COUNTER_SLIDE_TIME, platform::engine::Easing::quartIn);
}

void GameScene::showText(const std::string& text) {
    // The banner is upper-cased through the lowerToUpper table, then wrapped to the screen width
    // less 10 pixels.
    const std::string upper = UnicodeTools::lookup(text, UnicodeTools::lowerToUpper);
    textDisp->display(render::BlitText::wordWrapText(upper, BANNER_FONT, EngineGlobals::width - 10));
}

void GameScene::updateUI() {
    // The theme follows the room's ambient: MapMenu::uiPath maps it to an asset folder. Without an
    // ambient or a text entry, the theme stays as it was.
    if (!activeMap || !activeMap->ambient) return;
    const Value& entry = MapMenu::uiPath.get(*activeMap->ambient);
    if (!entry.isText()) return;
    const std::string folder = entry.asText();
    gui->updateUI(folder);
    // The border is a picture of the atlas; the colour a text file of the asset folder.
    const std::string borderPath = folder + "/border.png";
    if (utils::ImageUtil::hasImage(borderPath)) {
        // Scroll factors of 0 pin the border to the screen; transit sets them to 1 for the slide,
        // and onTransitEnd sets them back.
        auto picture = utils::ImageUtil::stamp(borderPath);
        picture->scrollX = 0;
        picture->scrollY = 0;
        border->set_graphic(picture);
    }
    const std::string colorPath = folder + "/color.txt";
    const auto& assets = platform::display::AssetAccess::instance();
    if (assets.exists(colorPath) && Scenes::global) {
        // A colour file that does not parse gives 0.
        const std::int32_t value = platform::core::NumberText::parseInt(assets.getText(colorPath)).value_or(0);
        Scenes::global->setBackgroundColor(static_cast<std::uint32_t>(value));
    }
}

// ---------------------------------------------------------------------------------------------
// Grid queries

GameScene::ModuleList& GameScene::modulesAt(const platform::core::ClassInfo& cls, int x, int y,
                                            ModuleList& into) const {
    // Appends to `into` the module of that class from each entity on the cell that has one, in the
    // tile's object order.
    for (const auto& entity : map->tile(x, y).objects)
        if (auto module = entity->getFast(cls)) into.push_back(std::move(module));
    return into;
}

GameScene::ModuleList GameScene::modulesAt(const platform::core::ClassInfo& cls, int x, int y) const {
    ModuleList into;
    modulesAt(cls, x, y, into);
    return into;
}

// The first match in the tile's object order; null when no entity on the cell has the class.
std::shared_ptr<modules::Module> GameScene::moduleAt(const platform::core::ClassInfo& cls, int x, int y) const {
    for (const auto& entity : map->tile(x, y).objects)
        if (auto module = entity->getFast(cls)) return module;
    return nullptr;
}

// Searches the room's map objects only, ladder exits included; the hero and the other scene
// entities are not part of it.
GameScene::ModuleList& GameScene::getModules(const platform::core::ClassInfo& cls, ModuleList& into) const {
    for (const auto& entity : mapObjects)
        if (auto module = entity->getFast(cls)) into.push_back(std::move(module));
    return into;
}

GameScene::ModuleList GameScene::getModules(const platform::core::ClassInfo& cls) const {
    ModuleList into;
    getModules(cls, into);
    return into;
}

// Walks cell by cell from (x0, y0) to (x1, y1) inclusive, stepping each axis by its sign, and
// stops at the map's edge. It returns the first entity whose grid types, or whose temporary
// solids' types, include one of `types`; entities without a grid module, or refused by the filter,
// are passed over. For example, (2, 5) to (5, 5) gives dx = 1, dy = 0, visits x = 2 to 5, and ends
// at x = 6.
std::shared_ptr<objects::ModularEntity> GameScene::traceLine(const std::vector<std::string>& types, int x0, int y0,
                                                             int x1, int y1, const EntityFilter& filter) const {
    const auto sign = [](int v) { return (v > 0) - (v < 0); };
    const auto listed = [&types](const std::string& type) {
        return std::find(types.begin(), types.end(), type) != types.end();
    };
    const int dx = sign(x1 - x0), dy = sign(y1 - y0);
    const int endX = x1 + dx, endY = y1 + dy;
    for (int x = x0, y = y0; (x != endX || y != endY) && objects::GameMap::contains(x, y); x += dx, y += dy) {
        for (const auto& entity : map->tile(x, y).objects) {
            const auto grid = entity->getFast<modules::base::GridModule>();
            if (!grid) continue;
            if (filter && !filter(entity)) continue;
            if (std::any_of(grid->types.begin(), grid->types.end(), listed)) return entity;
            const auto solid = entity->getFast<modules::base::SolidModule>();
            if (solid && std::any_of(solid->temporarySolid.begin(), solid->temporarySolid.end(),
                                     [&listed](const auto& t) { return t && listed(t->type); }))
                return entity;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Rooms

void GameScene::loadMap(std::shared_ptr<MapNode> room) {
    // A null room throws. prevMap keeps the room being left, the guid counter starts again at 0,
    // and the gate buttons hear of the new room.
    if (!room) throw platform::core::Error("GameScene.loadMap: no room given");
    PM_TRACE("loadMap(" + room->name + ")");
    SaveManager::roomEntered = true;
    prevMap = activeMap;
    activeMap = room;
    modules::interactive::GateButton::newMap();
    guidCounter = 0;

    // The old room's entities are taken out of the scene, and updateLists runs before the
    // containers are emptied, then once more after.
    removeList(EngineScene::EntityList(mapObjects.begin(), mapObjects.end()));
    removeList(EngineScene::EntityList(tileLayers.begin(), tileLayers.end()));
    removeList(temporaryObjects);
    updateLists(false);
    mapObjects.clear();
    tileLayers.clear();
    temporaryObjects.clear();
    guids.clear();
    updateLists(false);

    // The new room's four links are taken before the room is built; the transit methods read them.
    leftMap = room->left;
    rightMap = room->right;
    topMap = room->top;
    bottomMap = room->bottom;
    map->clear();

    // room->tmx is read right after bootMap, so it must be set by then.
    Boot::bootMap(room);
    const platform::formats::TiledMap& tmx = *room->tmx;

    // The backdrop is the white picture scaled to the screen and tinted with the room's colour;
    // the scene's kept colour is dropped.
    auto backdrop = std::make_shared<render::ExtStamp>(utils::ImageUtil::whiteReg, 0, 0);
    backdrop->scaleX = EngineGlobals::width;
    backdrop->scaleY = EngineGlobals::height;
    backdrop->set_color(objects::MapLoader::roomColor(tmx));
    background->set_graphic(backdrop);
    color.reset();

    // The tile atlas comes from the first tileset's image, whose path is joined to the map folder
    // and normalised; a first tileset without an image throws.
    if (tmx.tilesets.empty() || !tmx.tilesets.front().image)
        throw platform::core::Error("Room \"" + room->name + "\": the first tileset has no image in the map");
    const auto atlas = objects::MapLoader::getAtlas(platform::core::PathText::normalize(
        std::string(objects::MapLoader::MAP_FOLDER) + tmx.tilesets.front().image->source));

    // The old room's ambient loops stop, and updateUI applies the new room's theme.
    utils::SoundUtil::clearAmbients();
    updateUI();

    ladderKeys_.clear();
    // A room without a player-start object still gives the hero the depth of its objects (the
    // first object group), as the start object would; else the hero kept the engine's front
    // layer 0, in front of the title menu and every other screen laid over the room.
    int depth = 1000;
    for (const auto& layer : tmx.layers) {
        if (layer.kind == platform::formats::TiledLayerKind::Object) {
            playerOwner->set_layer(depth);
            break;
        }
        depth -= 3;
    }
    // Builds the room's layers and objects, starting from depth 1000.
    walkLayers(tmx, atlas, 1000);

    // Once the objects exist: the music starts, the room is marked visited, and the lists are
    // flushed so the new entities are in the scene. room->checkpoint then gets the built objects
    // before load runs.
    if (room->ambient) utils::SoundUtil::playMusic(*room->ambient);
    room->visited = true;
    updateLists();
    room->checkpoint(mapObjects, tileLayers);
    load();
    // The scene's checkpoint waits for the next frame, and a garbage collection is queued once.
    Main::next(Main::Callback::bind(this, &GameScene::checkpoint));
    Main::nextOnce(Main::Callback(&Util::runGC));
}

// True while no ladder exit was made for that cell in this room; ladderKeys_ is emptied by each
// loadMap.
bool GameScene::wantsLadderExit(int column, int row) {
    return std::find(ladderKeys_.begin(), ladderKeys_.end(), ladderExitKey(column, row)) == ladderKeys_.end();
}

// A ladder exit is an Exit entity facing Up on row 0 and Down on any other row. The cell's ladder
// key serves as its guid and as its key in guids, and since it joins mapObjects, the room's save
// and the next loadMap handle it with the rest.
void GameScene::makeLadderExit(int column, int row, int depth) {
    const std::int32_t key = ladderExitKey(column, row);
    auto exit = std::make_shared<objects::ModularEntity>();
    exit->mapName = activeMap->name;
    exit->guid = key;
    exit->set_layer(depth);
    exit->request(modules::levelBridges::Exit::staticClass(),
                  {platform::core::ValueConvert<utils::structs::Direction>::to(
                      row == 0 ? utils::structs::Direction::Up : utils::structs::Direction::Down)});
    noteId(key, guidCounter);
    guids[key] = exit;
    if (const auto grid = exit->getFast<modules::base::GridModule>()) grid->setGrid(column, row);
    mapObjects.push_back(exit);
    add(exit);
    ladderKeys_.push_back(key);
}

void GameScene::addTileLayer(const std::shared_ptr<objects::MapLayer>& layer) {
    tileLayers.push_back(layer);
    add(layer);
}

bool GameScene::isPlayerMarker(const ObjectInitData& entry) const {
    // A marker is an entry whose first argument reads "player".
    return !entry.args.empty() && entry.args[0].toText() == "player";
}

// The start cell comes from the object's position. The hero moves there only while its cell is
// still (0, 0), as warp sets it for a start-marker warp, so a hero placed elsewhere keeps its
// cell. The hero also takes the marker's depth, id and properties.
void GameScene::placePlayer(const platform::formats::TiledObject& object, int depth) {
    playerStartX = cellOf(object.x, object);
    playerStartY = cellOf(object.y, object);
    if (player->grid->rawGridX == 0 && player->grid->rawGridY == 0) player->grid->setPos(playerStartX, playerStartY);
    playerOwner->set_layer(depth);
    playerOwner->guid = object.id;
    noteId(object.id, guidCounter);
    playerOwner->mapName = activeMap->name;
    guids[object.id] = playerOwner;
    playerOwner->loadProperties(object.properties);
}

// Builds one room object: the entity gets the room's name, the object id as guid and the given
// depth, then the entry's module made with the entry's arguments.
void GameScene::makeObject(const ObjectInitData& entry, const platform::formats::TiledObject& object,
                           std::int32_t objectId, int depth) {
    const int column = cellOf(object.x, object);
    const int row = cellOf(object.y, object);
    auto entity = std::make_shared<objects::ModularEntity>();
    entity->mapName = activeMap->name;
    entity->guid = object.id;
    entity->set_layer(depth);
    // Any exception while setting up the object is traced with the stack, then thrown again as one
    // error naming the module and objectId; the entity then never joins the scene.
    try {
        entity->request(*entry.module, entry.args);
        noteId(object.id, guidCounter);
        if (!object.name.empty()) entity->name = object.name;
        entity->typeName = object.type;
        guids[object.id] = entity;
        if (const auto grid = entity->getFast<modules::base::GridModule>()) grid->setGrid(column, row);
        if (object.hasProperties()) entity->loadProperties(object.properties);
    } catch (const std::exception& e) {
        PM_TRACE(std::string(e.what()));
        PM_TRACE("Stack where the error was caught:\n" + platform::app::CrashReporter::stackText());
        throw platform::core::Error("Invalid number of arguments for object " + entry.module->name() + " at gid " +
                                    std::to_string(objectId));
    }
    mapObjects.push_back(entity);
    add(entity);
}

// Runs the room's own load over the current entities, then the map's "load" property as a script
// when there is one, then flushes the lists.
void GameScene::load() {
    activeMap->load(mapObjects, tileLayers);
    if (activeMap->tmx) {
        const auto& properties = activeMap->tmx->properties;
        const auto script = properties.find("load");
        if (script != properties.end()) {
            PM_TRACE("Running map post-loading script.");
            runScript(script->second);
        }
    }
    updateLists();
}

void GameScene::runScript(const std::string& name) {
    // Keeps the scripter instance that ran the script.
    utils::Scripter::run(name, Value());
    scripter = utils::Scripter::instance;
}

void GameScene::resetCallback() {
    // Iterates a copy, so onReset may change mapObjects while it runs.
    const EntityList objects = mapObjects;
    for (const auto& entity : objects) entity->onReset();
}

// ---------------------------------------------------------------------------------------------
// Transits and warps

namespace {

/// The slide of a transit.
constexpr double TRANSIT_TIME = 0.75;
/// The wait before a hero left above or below the room goes on vertically.
constexpr double TRANSIT_BACK_DELAY = 1.0;
// A warp fades to black in 0.2 s and back in 0.2 s, since onScreenFade reuses the tween's
// duration.
constexpr double WARP_FADE_TIME = 0.2;

/// The room at the other end of the link from `room`; null without a link.
std::shared_ptr<MapNode> beyond(const std::shared_ptr<MapNode>& room, const std::shared_ptr<MapLink>& link) {
    return link ? MapMenu::fromLink(room, *link) : nullptr;
}

}  // namespace

// No transit while a save is being loaded, or when no room lies to the left. Camera and snapshot
// start one screen to the right, and the camera slides back to 0, so the new room comes in from
// the left. The hero is then put on a door facing Right.
void GameScene::transitLeft() {
    if (SaveManager::loadSequence) return;
    const auto next = beyond(activeMap, leftMap);
    if (!next) return;
    EngineGlobals::camera().x = EngineGlobals::width;
    transitImage->y = 0;
    transitImage->x = EngineGlobals::camera().x;
    leftMap->visited = true;
    transit(next);
    scanDoor(utils::structs::Direction::Right);
}

// The mirror image: camera and snapshot start one screen to the left, and the hero is put on a
// door facing Left.
void GameScene::transitRight() {
    if (SaveManager::loadSequence) return;
    const auto next = beyond(activeMap, rightMap);
    if (!next) return;
    EngineGlobals::camera().x = -EngineGlobals::width;
    transitImage->y = 0;
    transitImage->x = EngineGlobals::camera().x;
    rightMap->visited = true;
    transit(next);
    scanDoor(utils::structs::Direction::Left);
}

// A positive ladderAxis goes down and 0 means no climb. Even when no room lies beyond, the hero
// gets the far row and climbs. For example, going down (axis 1) starts the camera at -height and
// puts the hero on row -1, above the new room's top row.
void GameScene::transitVertical() {
    const int axis = player->ladderAxis;
    if (axis == 0) return;
    const auto& link = axis > 0 ? bottomMap : topMap;
    const auto next = beyond(activeMap, link);
    if (next) {
        EngineGlobals::camera().y = -(axis * EngineGlobals::height);
        transitImage->y = EngineGlobals::camera().y;
        transitImage->x = 0;
        link->visited = true;
        transit(next);
    }
    player->grid->set_gridY(axis > 0 ? -1 : 10);
    player->climbLadder(axis, true);
}

void GameScene::transit(std::shared_ptr<MapNode> room) {
    // The old room is snapped into the transit picture, with the hero, the notice and the border
    // passed to snap, before the room is saved and unloaded.
    transitImage->snap(*this, playerOwner.get(), gui->noticeEnt.get(), border.get());
    if (activeMap) activeMap->save(mapObjects, tileLayers);
    loadMap(std::move(room));
    // The border scrolls with the camera during the slide.
    if (const auto& picture = border->get_graphic()) {
        picture->scrollX = 1;
        picture->scrollY = 1;
    }
    // Reversed gravity ends with a transit. A hero on an edge row (-1 or 10) finishes its move and
    // checks for a fall, and the listeners hear that gravity is normal again.
    const auto& grav = player->grav;
    if (grav->get_reverseGravity()) {
        grav->reverseGravity = false;
        grav->gravityVector = 1;
        const int row = player->grid->rawGridY;
        if (row == 10 || row == -1) {
            player->movement->finishMoving();
            grav->checkFalling();
        }
        grav->onGravityReverse.dispatch(false);
    }
    // Two holds keep the hero still until onTransitEnd. The slide runs 0.75 s with backInOut, from
    // the camera's offset to (0, 0).
    player->lock("transit");
    player->lock("transit_animation");
    transitMotion = std::make_shared<platform::engine::EngineLinearMotion>(
        EngineTween::Listener([this](EngineTween&) { onTransitEnd(); }), TweenMode::OneShot);
    addTween(transitMotion);
    transitMotion->setMotion(EngineGlobals::camera().x, EngineGlobals::camera().y, 0, 0, TRANSIT_TIME,
                             platform::engine::Easing::backInOut);
}

// Picks the door of that direction nearest the hero's row, within 9 rows (on a tie the first one
// stays), puts the hero on it and walks it one cell inward: left of a Right door, right of a Left
// door. That door skips its next trigger until stopDoorLock, which runs when the walk completes.
void GameScene::scanDoor(utils::structs::Direction dir) {
    std::shared_ptr<modules::levelBridges::Door> chosen;
    int nearest = 10;
    const int heroRow = player->grid->rawGridY;
    for (const auto& door : getModules<modules::levelBridges::Door>()) {
        if (door->dir != dir || !door->grid) continue;
        const int distance = std::abs(door->grid->rawGridY - heroRow);
        if (distance < nearest) {
            nearest = distance;
            chosen = door;
        }
    }
    if (!chosen) return;
    chosen->ignoreNext = true;
    const int column = chosen->grid->rawGridX;
    const int row = chosen->grid->rawGridY;
    player->grid->setPos(column, row);
    player->movement->stop();
    player->movement->move(dir == utils::structs::Direction::Right ? column - 1 : column + 1, row);
    player->movement->onMovementComplete.add(Main::Callback::bind(this, &GameScene::stopDoorLock));
}

void GameScene::stopDoorLock() {
    // Removes its own handler so it runs once, then clears ignoreNext on every door of the room.
    player->movement->onMovementComplete.remove(Main::Callback::bind(this, &GameScene::stopDoorLock));
    for (const auto& door : getModules<modules::levelBridges::Door>()) door->ignoreNext = false;
}

void GameScene::onTransitEnd() {
    // A hero that ended on row -1 or 10, outside the room, goes on vertically after one second.
    transitImage->visible = false;
    transitMotion = nullptr;
    player->unlock("transit");
    player->unlock("transit_animation");
    if (const auto& picture = border->get_graphic()) {
        picture->scrollX = 0;
        picture->scrollY = 0;
    }
    const int row = player->grid->rawGridY;
    if (row == -1 || row == 10)
        EngineGlobals::alarm(TRANSIT_BACK_DELAY, EngineTween::Listener([this](EngineTween&) { transitBack(); }));
    EngineGlobals::camera().x = 0;
    EngineGlobals::camera().y = 0;
}

void GameScene::transitBack() {
    // Row -1 climbs up and row 10 climbs down; on any other row, the hero having moved meanwhile,
    // nothing happens.
    const int row = player->grid->rawGridY;
    if (row == -1) {
        player->ladderAxis = -1;
        transitVertical();
    } else if (row == 10) {
        player->ladderAxis = 1;
        transitVertical();
    }
}

// Tries the cell to the left, then the right, then the one above. A cell is used only when the
// hero can stand in it with walkable ground below; false when none fits.
bool GameScene::placeHeroBeside(int x, int y) {
    const auto& movement = player->movement;
    const auto& grav = player->grav;
    const auto& grid = player->grid;
    if (movement->canStandIn(x - 1, y) && grav->canWalkOn(x, y + 1)) {
        grid->setPos(x - 1, y);
        return true;
    }
    if (movement->canStandIn(x + 1, y) && grav->canWalkOn(x, y + 1)) {
        grid->setPos(x + 1, y);
        return true;
    }
    if (movement->canStandIn(x, y - 1) && grav->canWalkOn(x, y)) {
        grid->setPos(x, y - 1);
        return true;
    }
    return false;
}

void GameScene::warp(std::shared_ptr<MapNode> room, int x, int y, bool noFade) {
    // A fade already running drops the warp's fade; the snapshot then is not taken either, so the
    // old room's picture cannot stay over the new one.
    const bool current = EngineGlobals::engine && EngineGlobals::engine->get_scene().get() == this;
    // The fade needs this scene to be the engine's current scene; noFade or another current scene
    // skips both the fade and the snapshot.
    if (!noFade && current && !fadingOverlayAlpha->active) {
        fadeScreen(0x000000, Main::Callback::bind(this, &GameScene::onWarpFade), WARP_FADE_TIME);
        transitImage->snap(*this, playerOwner.get(), gui->noticeEnt.get(), border.get());
        transitImage->x = 0;
        transitImage->y = 0;
    }
    // The room being left is saved, unless the game is finishing.
    if (activeMap && !finishing) activeMap->save(mapObjects, tileLayers);
    // x = y = 0 stands for the room's start marker. The hero is set to (0, 0) so placePlayer moves
    // it; if that cell is blocked a neighbour is tried, and if none fits the room restarts.
    const bool toCell = x != 0 || y != 0;
    if (!toCell) {
        // The room's start marker places a hero on cell (0, 0).
        player->grid->setPos(0, 0);
        loadMap(std::move(room));
        const int cx = player->grid->rawGridX, cy = player->grid->rawGridY;
        if (!player->movement->canStandIn(cx, cy) && !placeHeroBeside(cx, cy)) onRestartClick();
    } else {
        loadMap(std::move(room));
    }
    // For an explicit cell, the hero goes to that cell, or beside it, or the room restarts; this
    // comes after mildReset and the title menu's hold, and before player->warp.
    player->mildReset();
    mainMenu->keepPlayerHeld();
    if (toCell) {
        if (player->movement->canStandIn(x, y))
            player->grid->setPos(x, y);
        else if (!placeHeroBeside(x, y))
            onRestartClick();
    }
    player->warp();
}

// At full cover of a warp fade, the snapshot is hidden.
void GameScene::onWarpFade() { transitImage->visible = false; }

// ---------------------------------------------------------------------------------------------
// Death, restart, checkpoints and the end of the game

namespace {

/// The fade of a death and of a restart.
constexpr double RELOAD_FADE_TIME = 0.4;
/// The end of the game: the fade to the ending, and its fade back.
constexpr double FINISH_FADE_TIME = 2.0;
constexpr double FINISH_FADE_BACK_TIME = 0.4;
constexpr const char* RESET_SOUND = "assets/sfx/reset";

}  // namespace

bool GameScene::fadeUnderWay() const {
    // A fade just requested has not drawn its first step yet (the overlay is still invisible),
    // but a second request would be dropped all the same.
    return fadingOverlay->visible || fadingOverlayAlpha->active;
}

// A death during a fade or a reload is ignored. The hero stops until onDyingDone, which runs at
// full cover of a 0.4 s fade in RELOAD_FADE_COLOUR.
void GameScene::die() {
    if (fadeUnderWay() || reloading) return;
    reloading = true;
    fadeScreen(RELOAD_FADE_COLOUR, platform::core::Callback<>::bind(this, &GameScene::onDyingDone), RELOAD_FADE_TIME);
    player->active = false;
}

// Resets the hero, stops the ambient loops and runs the room's load again, then loads the
// singletons from the last checkpoint; resetCallback tells each map object on the next frame.
void GameScene::onDyingDone() {
    player->active = true;
    player->reset();
    // The loops the room started since the checkpoint stop; the room's reload starts its own again.
    utils::SoundUtil::clearAmbients();
    if (activeMap) load();
    Main::next(Main::Callback::bind(this, &GameScene::resetCallback));
    singletoneReset->load(singletoneObjects, nullptr, true);
    releaseTransitHold();
    mainMenu->keepPlayerHeld();
    reloading = false;
}

void GameScene::onRestartClick() {
    // A fade already on screen ends the restart request.
    if (fadingOverlay->visible) return;
    // A fade asked for in this frame is not on screen yet. A fade to opaque other than a reload's
    // (a warp that found no cell for the hero) carries the restart to its opaque point; any other
    // would drop the restart's own fade and leave the hero waiting for good.
    const bool rideOnFade = fadingOverlayAlpha->active && !reloading && fadingOverlayAlpha->move > 0;
    if (fadingOverlayAlpha->active && !rideOnFade) return;
    // The reset sound is loaded on first use and kept.
    if (!resetSound) resetSound = Util::sfx(RESET_SOUND);
    modules::visuals::SfxModule::playSound(Value(resetSound), 1.0);
    // The room's local data is dropped.
    if (activeMap) activeMap->local = nullptr;
    // When riding, the running fade's pending callback runs first and onRestartFade after it, both
    // at that fade's full cover.
    if (rideOnFade) {
        platform::core::Callback<> pending = std::move(fadingOverlayCallback);
        fadingOverlayCallback = platform::core::Callback<>([this, pending] {
            if (pending) pending();
            onRestartFade();
        });
    } else {
        fadeScreen(RELOAD_FADE_COLOUR, platform::core::Callback<>::bind(this, &GameScene::onRestartFade),
                   RELOAD_FADE_TIME);
    }
    // reloading keeps die and a second ride out until onRestartFade.
    reloading = true;
    player->active = false;
}

// Does what onDyingDone does, and also resets the scripter and puts the hero back on the room's
// start cell with a warp.
void GameScene::onRestartFade() {
    if (activeMap) activeMap->local = nullptr;
    reloading = false;
    player->active = true;
    utils::SoundUtil::clearAmbients();
    utils::Scripter::reset();
    if (activeMap) load();
    Main::next(Main::Callback::bind(this, &GameScene::resetCallback));
    singletoneReset->load(singletoneObjects, nullptr, true);
    player->reset();
    mainMenu->keepPlayerHeld();
    player->grid->setGrid(playerStartX, playerStartY);
    player->warp();
}

void GameScene::releaseTransitHold() {
    // The snapshot of the hero is taken a frame after it entered the room, while the slide still
    // held it; no slide runs after a reload, so nothing would release that hold.
    if (!transitMotion) player->unlock("transit");
}

// Saves the room and the singletons, then queues the save file once for the next frame; nothing
// happens while finishing or without a room.
void GameScene::checkpoint() {
    if (finishing || !activeMap) return;
    activeMap->save(mapObjects, tileLayers);
    singletoneReset->save(singletoneObjects, nullptr);
    Main::nextOnce(&SaveManager::save);
}

// Holds the hero, stops the GUI controller's updates and fades for 2 s; the finishing flag shuts
// off update's input, and onFinished runs at full cover.
void GameScene::finish(bool secret) {
    isSecret = secret;
    player->lock("finish");
    finishing = true;
    fadeScreen(RELOAD_FADE_COLOUR, platform::core::Callback<>::bind(this, &GameScene::onFinished), FINISH_FADE_TIME);
    if (auto* controller = guiController()) controller->doUpdate = false;
}

void GameScene::onFinished() {
    fadingOverlayAlpha->duration = FINISH_FADE_BACK_TIME;
    // The ending returns to a room built again from its states: keep what the hero did there since
    // he came in (keys taken, objects used), or it would all be back after the credits.
    if (activeMap) activeMap->save(mapObjects, tileLayers);
    // isSecret picks which ending scene follows.
    if (isSecret)
        Scenes::secretEnging();
    else
        Scenes::normalEnding();
    // GUI updates resume and the HUD is hidden; the hero's finish hold is released and the ambient
    // loops stop.
    if (auto* controller = guiController()) controller->doUpdate = true;
    gui->setMode(gui::GuiMode::GHidden);
    player->unlock("finish");
    utils::SoundUtil::clearAmbients();
}

}  // namespace scenes
