/*
 * Builds the in-game scene that GameGuiTest runs on. SetUp first clears game statics, loads the
 * atlas and fonts and writes empty player animation files. It then puts stage and window into the
 * statics, creates Main with a fresh focus controller, and replaces the controller and GuiServices
 * hooks with recorders. Last it creates the GameScene, makes it current and runs one frame. Sounds
 * go to sounds with a prefix per hook (click:, play:, cached:, register:, loop:, stop:), other
 * service calls go to calls, and sounds is emptied at the end of SetUp so each test sees only its
 * own. minimalUI is read through a lambda on each call, so a test changes the setting by assigning
 * the member. TearDown empties the scene and boots the same statics again.
 */
#pragma once
// The in-game scene's own GUI (title menu, conversation box, HUD) over a small atlas: a main
// object running the frame (deferred calls, engine update, focus controller) with the in-game
// scene current, the test fonts (every font name falls back to "t"), the pictures the GUI names,
// sized as the layouts expect, and the services of other subsystems replaced by recorders.

#include <memory>
#include <string>
#include <vector>

#include "game/Boot.hpp"
#include "game/LocaleImpl.hpp"
#include "game/MainTestSupport.hpp"
#include "game/gui/GuiController.hpp"
#include "game/gui/GuiServices.hpp"
#include "game/gui/NewGameConfirmation.hpp"
#include "game/gui/shared/Hint.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/render/TextFontFixture.hpp"
#include "game/scenes/GameScene.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/KeyCodes.hpp"
#include "platform/formats/RelaxedJson.hpp"

namespace guitest {

using platform::engine::EngineInput;
using platform::engine::KeyCodes;

class GameSceneGuiTest : public testsupport::TextFontTest {
protected:
    void SetUp() override {
        // Game statics are reset here and again at the end of TearDown, so each test starts from
        // the same globals.
        main_test::resetGameStatics();
        TextFontTest::SetUp();
        // g.png is the 256 x 160 sheet that pictures() packs into as atlas source 1. The white
        // pixel and both fonts come from source 0, s.png.
        putSheet("g.png", 256, 160);
        putAtlas(std::string(R"({"sources": ["s.png", "g.png"], "images": [
            {"id": "assets/gui/white.png", "frames": [{"x": 127, "y": 63, "w": 1, "h": 1, "atlas": 0}]},
            {"id": "fonts/t.png", "frames": [{"x": 0, "y": 0, "w": 128, "h": 16, "atlas": 0}]},
            {"id": "fonts/u.png", "frames": [{"x": 0, "y": 16, "w": 128, "h": 16, "atlas": 0}]})") +
                 pictures() + "]}");
        reloadAtlas();
        // General text setup runs before font "t" is registered and made the fallback.
        render::BlitText::initGeneral();
        render::BlitText::registerBFont("t", "fonts/t");
        render::BlitText::fallbackFont = "t";
        // Locale listeners and tongue are cleared so no callback left by an earlier test fires
        // during this one.
        LocaleImpl::onLocaleChange.removeAll();
        LocaleImpl::tongue = nullptr;
        gui::shared::Hint::boot();
        // Both the plain and the alt player folder get an empty JSON object for each of the three
        // looks.
        for (const char* look : {"animation", "animation.hook", "animation.rocket"}) {
            assets->put(std::string("assets/player/") + look + ".json", "{}");
            assets->put(std::string("assets/player/alt/") + look + ".json", "{}");
        }
        Main::globalConfig = platform::formats::RelaxedJson::parse("{player: {walkSpeed: 60}}");

        // The stage and window pointers go into Main, Util and the stage before Main is created
        // and added to the stage.
        stage.setSize(768, 480);
        window.stage = &stage;
        Main::stage = &stage;
        Main::window = &window;
        Util::window = &window;
        main = std::make_shared<Main>();
        main->addedToStage();
        main->bootReady = true;
        // The GUI tests rely on "jump" on X to press and click the focused element, and on "gui"
        // on Space for the HUD key.
        EngineInput::define("left", {KeyCodes::Left});
        EngineInput::define("right", {KeyCodes::Right});
        EngineInput::define("up", {KeyCodes::Up});
        EngineInput::define("down", {KeyCodes::Down});
        EngineInput::define("jump", {KeyCodes::X});
        EngineInput::define("fire", {KeyCodes::Z});
        EngineInput::define("back", {KeyCodes::C});
        EngineInput::define("gui", {KeyCodes::Space});
        // The controller is booted before playSfx is assigned; TearDown clears playSfx and boots
        // again.
        gui::GuiController::boot();
        gui::GuiController::playSfx = [this](const std::string& name) { sounds.push_back("click:" + name); };
        main->gui = std::make_shared<gui::GuiController>();

        gui::GuiServices::boot();
        gui::GuiServices::playSfx = [this](const std::string& n) { sounds.push_back("play:" + n); };
        gui::GuiServices::playCachedSfx = [this](const std::string& n) { sounds.push_back("cached:" + n); };
        gui::GuiServices::registerSfx = [this](const std::string& n, const std::vector<std::string>& v) {
            sounds.push_back("register:" + n + "=" + (v.empty() ? "" : v[0]));
        };
        gui::GuiServices::loopSfx = [this](const std::string& n) { sounds.push_back("loop:" + n); };
        gui::GuiServices::stopSfx = [this](const std::string& n) { sounds.push_back("stop:" + n); };
        gui::GuiServices::minimalUI = [this] { return minimalUI; };
        gui::GuiServices::unlockDiary = [this](const std::string& n) { calls.push_back("unlockDiary:" + n); };
        gui::GuiServices::resetProgress = [this] { calls.push_back("resetProgress"); };

        game = scenes::GameScene::create();
        game->firstBoot = false;
        // The frame after set_scene lets the scene begin and build its HUD; the sounds of that
        // frame are then dropped.
        main->set_scene(game);
        frame();
        sounds.clear();
    }
    void TearDown() override {
        // The confirmation popup's statics are cleared before the scene is taken down.
        gui::NewGameConfirmation::i = nullptr;
        gui::NewGameConfirmation::shown = false;
        if (game) {
            // updateLists applies the removals asked for by removeAll before the map is cleared.
            game->removeAll();
            game->updateLists();
            game->map->clear();
        }
        // The scene is released before Main, and then the static hooks are booted back.
        game.reset();
        main.reset();
        gui::GuiController::playSfx = nullptr;
        gui::GuiController::boot();
        gui::GuiServices::boot();
        gui::shared::Hint::boot();
        LocaleImpl::onLocaleChange.removeAll();
        platform::engine::DrawList::current().clear();
        main_test::resetGameStatics();
        TextFontTest::TearDown();
    }

    /// The pictures of the title menu, the popup, the conversation box and the HUD.
    static std::string pictures() {
        // Id and size of one atlas picture.
        struct P {
            const char* id;
            int w, h;
        };
        const P list[] = {
            {"assets/gui/mm/sel.png", 6, 7},          {"assets/gui/mm/bg.png", 256, 160},
            {"assets/gui/mm/logo.png", 90, 30},       {"assets/gui/options/popup.png", 156, 70},
            {"assets/gui/options/yep.png", 12, 12},   {"assets/gui/options/nope.png", 12, 12},
            {"assets/gui/dialog/bg.png", 218, 66},    {"assets/gui/dialog/close.png", 10, 10},
            {"assets/gui/dialog/next.gif", 10, 10},   {"assets/gui/dialog/accept.png", 10, 10},
            {"assets/gui/dialog/accept_hover.gif", 10, 10}, {"assets/gui/dialog/deny_hover.gif", 10, 10},
            {"assets/gui/dialog/skip_l.png", 4, 19},  {"assets/gui/dialog/skip_c.png", 1, 19},
            {"assets/gui/dialog/skip_r.png", 4, 19},  {"assets/gui/dialog/skip_l_hover.png", 4, 19},
            {"assets/gui/dialog/skip_c_hover.png", 1, 19}, {"assets/gui/dialog/skip_r_hover.png", 4, 19},
            {"assets/mugshots/hermit.png", 36, 40},   {"assets/gui/superbutton.png", 14, 14},
            {"assets/gui/superbutton_hover.png", 14, 14}, {"assets/gui/superbutton_alert.gif", 14, 14},
            {"assets/gui/inventory.png", 180, 16},    {"assets/gui/btn_inventory.png", 14, 14},
            {"assets/gui/btn_map.png", 14, 14},       {"assets/gui/btn_restart.png", 14, 14},
            {"assets/gui/btn_options.png", 14, 14},   {"assets/gui/btn_artefacts.png", 14, 14},
            {"assets/gui/diary_icon_in_game.png", 14, 14}, {"assets/objects/key.png", 8, 12},
            {"assets/gui/notice_left.png", 9, 20},    {"assets/gui/notice_right.png", 9, 20},
            {"assets/gui/notice_center.png", 200, 20}, {"theme/btn_map.png", 12, 12},
        };
        std::string out;
        int x = 0, y = 0;
        for (const auto& p : list) {
            // Rows are 20 pixels tall. A picture that no longer fits in the 256 width starts a new
            // row, and after the row at 100 the next row is back at 0.
            if (x + p.w > 256) {
                x = 0;
                y = y + 20 > 128 - 20 ? 0 : y + 20;
            }
            // Pictures taller than 20 all go to the sheet's top-left corner and do not advance x.
            // For example sel.png sits at (0, 0) and moves x to 6, mm/bg.png also sits at (0, 0),
            // and yep.png follows at x 6.
            const int yy = p.h > 20 ? 0 : y;
            // Each entry starts with a comma, so the result continues the list after fonts/u.png;
            // every picture takes atlas 1, the g.png sheet.
            out += R"(, {"id": ")" + std::string(p.id) + R"(", "frames": [{"x": )" + std::to_string(p.h > 20 ? 0 : x) +
                   R"(, "y": )" + std::to_string(yy) + R"(, "w": )" + std::to_string(p.w) + R"(, "h": )" +
                   std::to_string(p.h) + R"(, "atlas": 1}]})";
            if (p.h <= 20) x += p.w;
        }
        return out;
    }

    /// One frame of the game at 60 frames per second.
    void frame() { main->frame(1.0 / 60); }
    void frames(int n) {
        // Steps n frames of 1/60 s each.
        for (int k = 0; k < n; ++k) frame();
    }
    /// A key tapped: down in one frame, up in the next.
    void tap(int key) {
        // Down and up land in separate frames, so the engine sees one full press.
        EngineInput::keyDown(key);
        frame();
        EngineInput::keyUp(key);
        frame();
    }
    // An entity counts as in the game only when its scene pointer is the game scene; removed or
    // never-added entities fail.
    bool inGame(const std::shared_ptr<platform::engine::EngineEntity>& e) const { return e->get_scene() == game.get(); }

    platform::display::DisplayStage stage{768, 480, 60, 0};
    main_test::FakeWindow window;
    std::shared_ptr<Main> main;
    std::shared_ptr<scenes::GameScene> game;
    std::vector<std::string> sounds;
    std::vector<std::string> calls;
    // Starts with the minimal HUD; tests that want the full HUD assign false and rebuild.
    bool minimalUI = true;
};

}  // namespace guitest
