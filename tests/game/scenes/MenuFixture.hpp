#pragma once
// The pause screens over a small atlas: the tab, row, toggle and link pictures at their sample
// sizes, the test font for every font name, the focus controller over injected input with the
// groups of the menu hotkeys, and a fresh shared tab bar for each test.

#include <memory>
#include <string>

#include "game/Controls.hpp"
#include "game/Progress.hpp"
#include "game/Scenes.hpp"
#include "game/gui/GuiController.hpp"
#include "game/gui/GuiLinker.hpp"
#include "game/gui/MenuBar.hpp"
#include "game/gui/GuiPictureFixture.hpp"
#include "platform/engine/EngineScene.hpp"

namespace menutest {

class MenuTest : public guitest::GuiPictureTest {
protected:
    void SetUp() override {
        GuiPictureTest::SetUp();
        std::string images;
        int y = 64;
        auto picture = [&](const std::string& id, int w, int h) {
            if (!wantPicture(id)) return;
            images += R"(,{"id": ")" + id + R"(", "frames": [{"x": 0, "y": )" + std::to_string(y) +
                      R"(, "w": )" + std::to_string(w) + R"(, "h": )" + std::to_string(h) + R"(, "atlas": 0}]})";
        };
        for (const char* base : {"assets/gui/navigation/game", "assets/gui/btn_options", "assets/gui/navigation/hints",
                                 "assets/gui/navigation/diary", "assets/gui/btn_artefacts", "assets/gui/btn_map",
                                 "assets/gui/navigation/medal"}) {
            picture(std::string(base) + ".png", 16, 16);
            picture(std::string(base) + "_hover.png", 16, 16);
        }
        for (const char* on : {"game_on", "options_on", "hints_on", "diary_on", "artefacts_on", "map_on", "medal_on"})
            picture(std::string("assets/gui/navigation/") + on + ".png", 16, 16);
        for (const char* line : {"line", "line2", "line_zoom"})
            picture(std::string("assets/gui/options/") + line + ".png", 110, 2);
        picture("assets/gui/pause_back.png", 1, 1);
        picture("assets/gui/back.png", 1, 1);
        picture("assets/gui/selection_line.png", 20, 2);
        picture("assets/gui/options/toggle_off.png", 6, 8);
        picture("assets/gui/options/toggle_on.png", 6, 8);
        for (const char* link : {"facebook", "twitter"}) {
            picture(std::string("assets/gui/options/") + link + ".png", 24, 24);
            picture(std::string("assets/gui/options/") + link + "_hover.png", 24, 24);
        }
        putAtlas(std::string(R"({"sources": ["s.png"], "images": [)") +
                 R"({"id": "assets/gui/white.png", "frames": [{"x": 127, "y": 63, "w": 1, "h": 1, "atlas": 0}]},)" +
                 R"({"id": "fonts/t.png", "frames": [{"x": 0, "y": 0, "w": 128, "h": 16, "atlas": 0}]})" + images +
                 "]}");
        reloadAtlas();
        render::BlitText::initGeneral();
        render::BlitText::registerBFont("t", "fonts/t");
        render::BlitText::fallbackFont = "t";
        using platform::engine::EngineInput;
        using platform::engine::KeyCodes;
        EngineInput::define("LT", {KeyCodes::A});
        EngineInput::define("RT", {KeyCodes::D});
        EngineInput::define("pause", {KeyCodes::P});
        EngineInput::define("options", {KeyCodes::O});
        Progress::memo.clear();
        gui::MenuBar::_inst = nullptr;
    }
    void TearDown() override {
        gui::MenuBar::_inst = nullptr;
        Scenes::pause = nullptr;
        Scenes::achievements = nullptr;
        Scenes::pause = nullptr;
        Scenes::hints = nullptr;
        Progress::memo.clear();
        GuiPictureTest::TearDown();
    }

    /// Whether the atlas holds the picture; a fixture without some of them says no to those.
    virtual bool wantPicture(const std::string& id) const { return !id.empty(); }
    /// Makes the scene current at once (the pending switch applied, the scene begun).
    void enter(const std::shared_ptr<platform::engine::EngineScene>& scene) {
        engine_->set_scene(scene);
        engine_->update();
        scene->updateLists();
    }
    /// The engine's update (a pending switch, then the scene's entities), then the controller's step.
    void step() {
        engine_->update();
        frame();
    }
    /// A key tapped through whole frames: pressed in one, released in the next; one more frame
    /// applies a scene switch it asked for.
    void press(int key) {
        using platform::engine::EngineInput;
        EngineInput::keyDown(key);
        step();
        EngineInput::keyUp(key);
        step();
        step();
    }
    /// The mouse button pressed and let go at the point, a frame each, then one more frame.
    void clickAt(double x, double y) {
        mouseAt(x, y);
        step();
        mouseDown();
        step();
        mouseUp();
        step();
        step();
    }
};

}  // namespace menutest
