// The in-game scene as a screen: what it is built of, its start and end, its frame step with the
// HUD toggle, the hotkeys and the reset, the full-screen fades, the coin counter, the banner and
// the room theme. Played by a main object frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/utils/SoundUtil.hpp"
#include "game/Controls.hpp"
#include "game/MainTestSupport.hpp"
#include "game/Progress.hpp"
#include "game/Scenes.hpp"
#include "game/UnicodeTools.hpp"
#include "game/gui/GuiController.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/visuals/SfxModule.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/objects/SingletoneSaver.hpp"
#include "game/objects/TextDisplay.hpp"
#include "game/render/BlitText.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/render/TransitRender.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/GlobalScene.hpp"
#include "game/scenes/MapMenu.hpp"
#include "game/scenes/SceneSupport.hpp"
#include "game/scenes/motions/AlphaTween.hpp"
#include "game/utils/AtlasFixture.hpp"
#include "game/utils/InventoryManager.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/EngineSound.hpp"
#include "platform/engine/KeyCodes.hpp"

using platform::engine::EngineInput;
using platform::engine::KeyCodes;
using scenes::GameScene;

namespace {

// An in-memory atlas with three images on one sheet: a white pixel, the standard border and a
// 16-wide cave theme border, whose width the theme test checks.
constexpr const char* kAtlas = R"({"sources": ["sheet.png"], "images": [
  {"id": "assets/gui/white.png", "frames": [{"x": 0, "y": 0, "w": 1, "h": 1, "atlas": 0}]},
  {"id": "assets/gui/border.png", "frames": [{"x": 0, "y": 0, "w": 32, "h": 32, "atlas": 0}]},
  {"id": "themes/cave/border.png", "frames": [{"x": 32, "y": 0, "w": 16, "h": 16, "atlas": 0}]}]})";

class GameSceneTest : public main_test::MainFixture {
protected:
    static constexpr double DT = 0.02;

    // Assets are put and made current before ImageUtil::init reads the atlas; the scene is created
    // last so it finds the images, the controller, the global scene and the input bindings.
    void SetUp() override {
        MainFixture::SetUp();
        assets = std::make_shared<testsupport::MemoryAssets>();
        assets->putSheet("mobile/sheet.png", *testsupport::patternSheet(64, 32));
        assets->put(utils::ImageUtil::ATLAS_PATH, kAtlas);
        platform::display::AssetAccess::setInstance(assets);
        utils::ImageUtil::init();
        make();
        main->bootReady = true;
        main->gui = std::make_shared<gui::GuiController>();
        // Without the controller's click pools a click plays the one effect the test records.
        utils::SoundUtil::sfxCache.clear();
        Scenes::global = std::make_shared<scenes::GlobalScene>();
        EngineInput::define("gui", {KeyCodes::Space});
        EngineInput::define("reset", {KeyCodes::R});
        // The previous player is kept so TearDown can put it back; the replacement records each
        // sound's path.
        previousPlayer = modules::visuals::SfxModule::playSound;
        modules::visuals::SfxModule::playSound = [this](const platform::core::Value& sound, double) {
            sounds.push_back(sound.as<platform::engine::EngineSound>()->path);
        };
        scene = GameScene::create();
    }
    // Restores the sound player and the statics the tests change, and clears the image index after
    // the main fixture is torn down.
    void TearDown() override {
        modules::visuals::SfxModule::playSound = previousPlayer;
        GameScene::noMainMenu = false;
        scenes::MapMenu::uiPath.clear();
        scene.reset();
        other.reset();
        MainFixture::TearDown();
        utils::ImageUtil::index = utils::StringHashMap<utils::SharedFrames>();
        utils::ImageUtil::sources.clear();
        utils::ImageUtil::whiteReg = nullptr;
        platform::display::AssetAccess::setInstance(nullptr);
    }

    void frame(double dt = DT) { main->frame(dt); }
    // Rounds to the nearest frame count: 0.2 s gives floor(10.0 + 0.5) = 10 frames, where
    // truncating a quotient that lands just under 10 could give 9; 1.0 s gives 50.
    void advance(double seconds) {
        for (int i = 0, n = static_cast<int>(std::floor(seconds / DT + 0.5)); i < n; ++i) frame();
    }
    /// The scene becomes current (the switch happens in the frame).
    void show(const std::shared_ptr<platform::engine::EngineScene>& s) {
        // The frame is needed because the scene switch only takes effect inside it.
        main->set_scene(s);
        frame();
    }
    /// The in-game scene current, past its first fade-in.
    void playing() {
        // Clearing firstBoot skips the start fade and the title menu.
        scene->firstBoot = false;
        show(scene);
    }
    // Down and up both happen before the next frame; the tests expect that frame to act on the
    // press although the key is already up.
    static void tap(int key) {
        EngineInput::keyDown(key);
        EngineInput::keyUp(key);
    }
    // Finds the entity drawing the graphic; the scene's lists must be updated first, and -1 means
    // no entity draws it.
    int layerOf(const std::shared_ptr<platform::engine::EngineGraphic>& graphic) const {
        for (const auto& e : scene->getAll())
            if (e->get_graphic() == graphic) return e->get_layer();
        return -1;
    }

    std::shared_ptr<testsupport::MemoryAssets> assets;
    std::shared_ptr<GameScene> scene;
    // A plain scene to switch to when a test leaves the game scene.
    std::shared_ptr<platform::engine::EngineScene> other = std::make_shared<scenes::SceneWrapper>();
    std::vector<std::string> sounds;
    modules::visuals::SfxModule::SoundPlayer previousPlayer;
};

TEST_F(GameSceneTest, TheSceneIsBuiltWithItsOwnEntitiesOnTheirLayers) {
    EXPECT_EQ(GameScene::i, scene);
    // The hero was made after GameScene::i was set: it lives on this scene's grid.
    ASSERT_NE(scene->player, nullptr);
    EXPECT_EQ(scene->player->parent, scene->playerOwner.get());
    EXPECT_EQ(scene->playerOwner->game.lock(), scene);
    EXPECT_EQ(scene->playerOwner->map.lock(), scene->map);
    // The hero's owner comes first and the saver second; the saver's guid is 0xFFFFFF.
    ASSERT_EQ(scene->singletoneObjects.size(), 2u);
    EXPECT_EQ(scene->singletoneObjects[0], scene->playerOwner);
    EXPECT_EQ(scene->singletoneObjects[1], scene->singletoneSaver);
    EXPECT_EQ(scene->singletoneSaver->guid, 0xFFFFFF);
    EXPECT_EQ(Progress::inventory->freeSlots, utils::InventoryManager::SLOTS);

    scene->updateLists();
    // Layers run from the HUD at 1 through the border at 4, the fade at 5 and the transit image at
    // 100, to the background at 1001.
    EXPECT_EQ(layerOf(scene->coinDisplay), 1);
    EXPECT_EQ(scene->textDisp->get_layer(), 1);
    EXPECT_EQ(scene->border->get_layer(), 4);
    EXPECT_EQ(layerOf(scene->fadingOverlay), 5);
    EXPECT_EQ(layerOf(scene->transitImage), 100);
    EXPECT_EQ(scene->background->get_layer(), 1001);
    for (const std::shared_ptr<platform::engine::EngineEntity>& e :
         std::vector<std::shared_ptr<platform::engine::EngineEntity>>{scene->map, scene->playerOwner, scene->border,
                                                                      scene->background})
        EXPECT_EQ(e->get_scene(), scene.get());
    ASSERT_NE(scene->border->get_graphic(), nullptr) << "the border picture of the atlas";

    EXPECT_EQ(scene->coinDisplay->alpha, 0);
    EXPECT_FALSE(scene->transitImage->visible);
    EXPECT_FALSE(scene->fadingOverlay->visible);
    EXPECT_EQ(scene->fadingOverlay->scaleX, 256);
    EXPECT_EQ(scene->fadingOverlay->scaleY, 160);
    EXPECT_FALSE(scene->fadingOverlayAlpha->active);
    EXPECT_EQ(scene->fadingOverlayAlpha->tweener(), scene.get());
    EXPECT_TRUE(scene->fadingOverlayAlpha->autoVisible);

    // Each construction step traces a label; all seven must appear in this order.
    const auto lines = consoleLines();
    const std::vector<std::string> marks = {"Note/MM/Dialog", "border/bg/Game map", "Player", "Text display",
                                            "Transit/warp images", "Fade image", "Singletone"};
    std::vector<std::string> seen;
    for (const auto& line : lines)
        for (const auto& mark : marks)
            if (line == mark) seen.push_back(line);
    EXPECT_EQ(seen, marks);

    // Each step is traced as a step of the scene's construction, at its own line.
    std::vector<std::string> positions;
    using platform::core::TracePosition;
    // The hook is set before the second create so its traces pass through it: "Player" must come
    // from GameScene.new and "Singletone" must carry a positive line number.
    platform::core::TraceLog::setOutput([&](const platform::core::Value& message, const TracePosition* at) {
        if (at && message.toText() == "Player") positions.push_back(at->className + "." + at->methodName);
        if (at && message.toText() == "Singletone") positions.push_back(std::to_string(at->lineNumber > 0));
    });
    scene = GameScene::create();
    EXPECT_EQ(positions, (std::vector<std::string>{"GameScene.new", "1"}));
}

TEST_F(GameSceneTest, TheFirstStartFadesInFromBlackAndOpensTheTitleMenuAFrameLater) {
    // Run with and without the title menu; the fade from black starts in the frame of the start,
    // the menu appears one frame later unless noMainMenu is set, and the overlay is gone after one
    // second.
    for (bool noMenu : {false, true}) {
        SCOPED_TRACE(noMenu);
        GameScene::noMainMenu = noMenu;
        scene = GameScene::create();
        show(scene);
        EXPECT_FALSE(scene->firstBoot);
        EXPECT_TRUE(scene->fadingOverlay->visible);
        EXPECT_EQ(scene->fadingOverlay->get_color(), 0x000000);
        EXPECT_FALSE(scene->mainMenu->shown) << "not in the frame of the start";
        frame();
        EXPECT_EQ(scene->mainMenu->shown, !noMenu);
        advance(1.0);
        EXPECT_FALSE(scene->fadingOverlay->visible);
        EXPECT_FALSE(scene->fadingOverlayAlpha->active);
        // A later start fades nothing.
        show(other);
        show(scene);
        EXPECT_FALSE(scene->fadingOverlayAlpha->active);
    }
}

TEST_F(GameSceneTest, LeavingAndComingBackRestoresTheBackdropColourAndTheGuiMode) {
    scene->mainMenu->shown = false;
    playing();
    Scenes::global->setBackgroundColor(0x334455);
    advance(1.0);
    scene->dialog->shown = true;
    // Leaving stores the backdrop colour in color, closes the conversation box, sets AWAY_COLOR
    // and lets the GUI change mode by itself; a second later the backdrop shows 0x1C374E.
    show(other);
    EXPECT_EQ(scene->color, std::optional<std::uint32_t>(0x334455));
    EXPECT_FALSE(scene->dialog->shown) << "the conversation box closes";
    EXPECT_EQ(Scenes::global->bgColor, GameScene::AWAY_COLOR);
    EXPECT_TRUE(main->gui->canAutochangeMode);
    advance(1.0);
    EXPECT_EQ(Scenes::global->backdrop[0]->get_color(), 0x1C374E);

    scene->gui->setMode(gui::GuiMode::GActive);
    main->gui->mouseMode = false;
    // Coming back restores the stored colour, stops automatic mode changes, turns mouse mode on
    // and puts the HUD to inactive.
    show(scene);
    EXPECT_EQ(Scenes::global->bgColor, 0x334455u);
    EXPECT_FALSE(main->gui->canAutochangeMode);
    EXPECT_TRUE(main->gui->mouseMode);
    EXPECT_EQ(scene->gui->guiMode, gui::GuiMode::GInactive);

    // The colour is taken while the fade to it still runs: its target, not the colour shown.
    Scenes::global->setBackgroundColor(0x102030);
    // One frame leaves the fade to 0x102030 unfinished, yet the stored colour is its target.
    frame();
    show(other);
    EXPECT_EQ(scene->color, std::optional<std::uint32_t>(0x102030));
    // With no remembered colour (a room was loaded meanwhile) the backdrop is left alone.
    scene->color.reset();
    // With no stored colour the backdrop keeps AWAY_COLOR.
    show(scene);
    EXPECT_EQ(Scenes::global->bgColor, GameScene::AWAY_COLOR);
}

TEST_F(GameSceneTest, TheHudToggleCyclesTheModesAndClicks) {
    playing();
    // Each pair is a mode before the toggle and the mode after it: inactive and active swap, the
    // inventory closes to inactive, and a hidden HUD opens to active.
    const std::pair<gui::GuiMode, gui::GuiMode> steps[] = {
        {gui::GuiMode::GInactive, gui::GuiMode::GActive},
        {gui::GuiMode::GActive, gui::GuiMode::GInactive},
        {gui::GuiMode::GInventory, gui::GuiMode::GInactive},
        {gui::GuiMode::GHidden, gui::GuiMode::GActive},
    };
    for (const auto& [from, to] : steps) {
        scene->gui->setMode(from);
        sounds.clear();
        tap(KeyCodes::Space);
        frame();
        EXPECT_EQ(scene->gui->guiMode, to);
        // Each toggle plays the click once.
        EXPECT_EQ(sounds, (std::vector<std::string>{"assets/sfx/click.ogg"}));
    }
}

// What the frame step does with the HUD toggle and the reset input under each hold.
TEST_F(GameSceneTest, LocksAndFadesHoldBackTheHudToggleAndTheReset) {
    struct Case {
        const char* what;
        const char* lock;  // a lock reason of the hero, or none
        bool cutscene;
        bool fading;
        bool toggles;
        bool restarts;
    };
    // Only the sign, note and dialog locks block both inputs; a lock with another reason blocks
    // neither, the cutscene lock blocks only the reset, and a running fade blocks both.
    const Case cases[] = {
        {"free", nullptr, false, false, true, true},
        {"reading a sign", "sign", false, false, false, false},
        {"reading a note", "note", false, false, false, false},
        {"talking", "dialog", false, false, false, false},
        {"held by another reason", "transit", false, false, true, true},
        {"in a scripted cutscene", nullptr, true, false, true, false},
        {"during a fade", nullptr, false, true, false, false},
    };
    playing();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The state each case changes is reset first, so no case inherits the one before.
        scene->reloading = false;
        scene->player->active = true;
        scene->player->inputLockReasons.clear();
        if (c.lock) scene->player->lock(c.lock);
        scene->cutsceneLock = c.cutscene;
        if (c.fading) scene->fadeScreen(0x000000, {}, 1.0, true);
        scene->gui->setMode(gui::GuiMode::GInactive);
        tap(KeyCodes::Space);
        tap(KeyCodes::R);
        frame();
        EXPECT_EQ(scene->gui->guiMode == gui::GuiMode::GActive, c.toggles);
        EXPECT_EQ(scene->reloading, c.restarts);
        // Let any fade end.
        advance(1.2);
    }
}

TEST_F(GameSceneTest, MenuHotkeysWorkOnlyWithoutTheCutsceneLock) {
    // M opens the map scene; the cutscene lock blocks it, and without the lock the frame leaves
    // the map scene pending.
    EngineInput::define("map", {KeyCodes::M});
    Scenes::map = other;
    playing();
    scene->cutsceneLock = true;
    tap(KeyCodes::M);
    frame();
    EXPECT_FALSE(main->hasPendingScene());
    scene->cutsceneLock = false;
    tap(KeyCodes::M);
    frame();
    EXPECT_EQ(main->pendingScene(), other);
    // Scenes::map is static, so it is cleared for later tests.
    Scenes::map = nullptr;
}

TEST_F(GameSceneTest, AFadeOutRunsItsCallbackOnceAtFullOpacityAndFadesBack) {
    playing();
    int calls = 0;
    double alphaAtCall = -1;
    bool backStarted = false;
    // Fades out over 0.4 s; the callback records the alpha and whether the fade back has already
    // begun, a negative move meaning the fade back.
    scene->fadeScreen(0x1C374E, platform::core::Callback<>([&] {
                          ++calls;
                          alphaAtCall = scene->fadingOverlay->alpha;
                          backStarted = scene->fadingOverlayAlpha->active && scene->fadingOverlayAlpha->move < 0;
                      }),
                      0.4);
    EXPECT_EQ(scene->fadingOverlay->get_color(), 0x1C374E);
    // A second request while this one runs is dropped with its callback.
    int dropped = 0;
    scene->fadeScreen(0xFFFFFF, platform::core::Callback<>([&] { ++dropped; }), 0.1);
    // 10 frames of 0.02 s give 0.2 / 0.4 = 0.5 alpha; at 0.4 s the overlay is opaque and the
    // callback has run once.
    advance(0.2);
    EXPECT_TRUE(scene->fadingOverlay->visible);
    EXPECT_NEAR(scene->fadingOverlay->alpha, 0.5, 1e-9);
    EXPECT_EQ(calls, 0);
    advance(0.2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(alphaAtCall, 1.0);
    EXPECT_TRUE(backStarted) << "the fade back has begun when the callback runs";
    // The fade back lasts 0.4 s too: 0.5 after 0.2 s, hidden after 0.4 s, and no second call
    // later.
    advance(0.2);
    EXPECT_NEAR(scene->fadingOverlay->alpha, 0.5, 1e-9) << "the fade back takes the same time";
    advance(0.2);
    EXPECT_FALSE(scene->fadingOverlay->visible);
    EXPECT_FALSE(scene->fadingOverlayAlpha->active);
    advance(1.0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(dropped, 0);
    EXPECT_EQ(scene->fadingOverlay->get_color(), 0x1C374E) << "the dropped request changed nothing";
}

TEST_F(GameSceneTest, AFadeInIgnoresItsCallbackAndACallbackMayShortenTheFadeBack) {
    playing();
    int calls = 0;
    // The last argument makes this a fade in: the overlay starts in white and clears in 0.5 s
    // without the callback.
    scene->fadeScreen(0xFFFFFF, platform::core::Callback<>([&] { ++calls; }), 0.5, true);
    EXPECT_EQ(scene->fadingOverlay->get_color(), 0xFFFFFF);
    frame();
    EXPECT_TRUE(scene->fadingOverlay->visible);
    advance(0.5);
    EXPECT_FALSE(scene->fadingOverlay->visible);
    EXPECT_EQ(calls, 0);

    // The callback runs at full cover and shortens the fade back to 0.4 s, so the tween ends 2.4 s
    // after the start, not 4.0 s.
    scene->fadeScreen(0x000000, platform::core::Callback<>([&] { scene->fadingOverlayAlpha->duration = 0.4; }), 2.0);
    advance(2.0);
    EXPECT_TRUE(scene->fadingOverlayAlpha->active);
    advance(0.4);
    EXPECT_FALSE(scene->fadingOverlayAlpha->active) << "2.0 s to cover, 0.4 s to clear";
}

TEST_F(GameSceneTest, TheCounterSlidesInStaysThreeSecondsAndSlidesOut) {
    playing();
    Progress::inventory->coins = 12;
    // Sets "cx" plus the count; the slide starts left of x 9 and reaches (9, 7) at full alpha
    // within one second.
    scene->showCoins();
    EXPECT_EQ(scene->coinDisplay->textRaw, "cx12");
    frame();
    EXPECT_LT(scene->coinDisplay->x, 9);
    EXPECT_GT(scene->coinDisplay->x, -4);
    advance(1.0);
    EXPECT_EQ(scene->coinDisplay->x, 9);
    EXPECT_EQ(scene->coinDisplay->y, 7);
    EXPECT_EQ(scene->coinDisplay->alpha, 1);

    // Shown again while visible: only the text changes, no new slide, no new stay.
    advance(1.0);
    // A second call while shown only changes the text; the stay still ends 3 s after the first
    // slide ended, so 2.1 s more (4.1 s in all) has it leaving.
    Progress::inventory->coins = 13;
    scene->showCoins();
    EXPECT_EQ(scene->coinDisplay->textRaw, "cx13");
    EXPECT_EQ(scene->coinDisplay->x, 9);
    advance(2.1);
    EXPECT_LT(scene->coinDisplay->alpha, 1) << "3 s after the first slide ended it leaves";
    EXPECT_GT(scene->coinDisplay->x, 9);
    // The slide out ends at x 22 with alpha 0, and hideCoins on a hidden counter changes nothing.
    advance(1.0);
    EXPECT_EQ(scene->coinDisplay->alpha, 0);
    EXPECT_EQ(scene->coinDisplay->x, 22);
    scene->hideCoins();  // hidden: nothing
    EXPECT_EQ(scene->coinDisplay->x, 22);
}

TEST_F(GameSceneTest, CrystalsUseTheCrystalDigitsAndACounterWithoutAutoHideStays) {
    playing();
    Progress::inventory->crystalls = 120;
    // The text is "CX" and one character per digit of 120; with false the counter does not hide
    // itself and stays after 6 s until hideCoins slides it out in one second.
    scene->showCrystalls(false);
    EXPECT_EQ(scene->coinDisplay->textRaw, std::string("CX") + char(34) + char(35) + char(33));
    advance(6.0);
    EXPECT_EQ(scene->coinDisplay->alpha, 1);
    scene->hideCoins();
    advance(1.0);
    EXPECT_EQ(scene->coinDisplay->alpha, 0);
    EXPECT_EQ(scene->coinDisplay->x, 22);
}

TEST_F(GameSceneTest, TheBannerShowsTheTextInCapitals) {
    // The banner upper-cases through UnicodeTools::lowerToUpper, so a table for a to z is put in
    // and the old one restored.
    auto table = std::make_shared<platform::core::IntKeyMap>();
    for (char c = 'a'; c <= 'z'; ++c) table->set(c, platform::core::Value(c - 'a' + 'A'));
    const auto previous = UnicodeTools::lowerToUpper;
    UnicodeTools::lowerToUpper = table;
    scene->showText("Found a key!");
    EXPECT_EQ(scene->textDisp->text, "FOUND A KEY!");
    UnicodeTools::lowerToUpper = previous;
}

TEST_F(GameSceneTest, TheRoomThemeAppliesWhatItsFolderHolds) {
    // uiPath maps a room ambient to a theme folder; the folder's color.txt holds the backdrop
    // colour.
    scenes::MapMenu::uiPath.set("cave", platform::core::Value("themes/cave"));
    scenes::MapMenu::uiPath.set("odd", platform::core::Value("themes/odd"));
    assets->put("themes/cave/color.txt", "0x403020");
    assets->put("themes/odd/color.txt", "dark");
    const auto standardBorder = scene->border->get_graphic();

    // No room, or a room whose ambient has no theme: nothing changes.
    scene->updateUI();
    scene->activeMap = std::make_shared<scenes::MapNode>("plain", 1, nullptr, std::string("sky"));
    scene->updateUI();
    EXPECT_EQ(scene->gui->themeFolder, "");
    EXPECT_EQ(scene->border->get_graphic(), standardBorder);

    // The cave theme sets the folder, replaces the border with the 16-wide atlas picture
    // unscrolled, and fades the backdrop to 0x403020.
    scene->activeMap = std::make_shared<scenes::MapNode>("deep", 2, nullptr, std::string("cave"));
    scene->updateUI();
    EXPECT_EQ(scene->gui->themeFolder, "themes/cave");
    const auto themed = std::dynamic_pointer_cast<render::ExtStamp>(scene->border->get_graphic());
    ASSERT_NE(themed, nullptr);
    EXPECT_NE(themed, standardBorder);
    EXPECT_EQ(themed->width, 16);
    EXPECT_EQ(themed->scrollX, 0);
    EXPECT_EQ(themed->scrollY, 0);
    EXPECT_EQ(Scenes::global->bgColor, 0x403020u);
    EXPECT_TRUE(Scenes::global->backdropFader->active) << "faded, not set at once";

    // A theme without a border picture keeps the border; an unreadable colour is 0.
    scene->activeMap = std::make_shared<scenes::MapNode>("odd", 3, nullptr, std::string("odd"));
    scene->updateUI();
    EXPECT_EQ(scene->gui->themeFolder, "themes/odd");
    EXPECT_EQ(scene->border->get_graphic(), themed);
    EXPECT_EQ(Scenes::global->bgColor, 0u);
}

TEST_F(GameSceneTest, FieldsAndOperationsAnswerByName) {
    using platform::core::FieldAccess;
    using platform::core::Value;
    // Fields and operations are reached by name: color maps an empty value to no colour and back,
    // the static i is read through the class value, and showCoins is called with no arguments.
    const Value self(scene);
    FieldAccess::set(self, "cutsceneLock", Value(true));
    EXPECT_TRUE(scene->cutsceneLock);
    FieldAccess::set(self, "color", Value(0x102030));
    EXPECT_EQ(scene->color, std::optional<std::uint32_t>(0x102030));
    FieldAccess::set(self, "color", Value());
    EXPECT_FALSE(scene->color);
    EXPECT_TRUE(FieldAccess::get(self, "color").isNull());
    EXPECT_EQ(FieldAccess::get(self, "playerOwner").asInstance(), scene->playerOwner);
    EXPECT_EQ(FieldAccess::get(Value(&GameScene::staticClass()), "i").asInstance(), scene);
    Progress::inventory->coins = 4;
    const std::vector<Value> none;
    FieldAccess::call(self, "showCoins", none);
    EXPECT_EQ(scene->coinDisplay->textRaw, "cx4");
}

}  // namespace
