#pragma once
// Test support for the GUI: a focus controller over injected input (keys of the boot step's
// groups, mouse in logical pixels at zoom 1, a hand-moved clock for the repeat timers), the click
// sounds it plays, and probe elements that log what the controller tells them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/Controls.hpp"
#include "game/gui/GuiController.hpp"
#include "game/utils/SoundUtil.hpp"
#include "game/gui/components/SimpleBox.hpp"
#include "platform/core/TimeStamp.hpp"
#include "platform/engine/EngineCore.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/EngineJoystick.hpp"
#include "platform/engine/KeyCodes.hpp"

namespace guitest {

using platform::engine::EngineGlobals;
using platform::engine::EngineInput;
using platform::engine::KeyCodes;

/// A box that logs its events as "name:event" into a shared log.
struct Probe {
    std::string name;
    std::shared_ptr<gui::components::SimpleBox> box;

    Probe(std::string n, double x, double y, double w, double h, std::vector<std::string>& log)
        : name(std::move(n)), box(std::make_shared<gui::components::SimpleBox>(x, y, w, h)) {
        auto* out = &log;
        const std::string who = name;
        box->onSelect.add([out, who] { out->push_back(who + ":select"); });
        box->onDeselect.add([out, who] { out->push_back(who + ":deselect"); });
        box->onPress.add([out, who] { out->push_back(who + ":press"); });
        box->onReleaseOutside.add([out, who] { out->push_back(who + ":releaseOutside"); });
        box->onClick.add([out, who] { out->push_back(who + ":click"); });
    }
    gui::ISelectable* sel() const { return box.get(); }
};

/// The controller, the input groups and the clock; used by the fixtures below.
class GuiHarness {
public:
    void setUpGui() {
        EngineInput::reset();
        platform::core::TimeStamp::setClock([this] { return now_; });
        Controls::timeouts.clear();
        Controls::horizontalTime = Controls::verticalTime = 0;
        Controls::horizontalTimeoutAxis = Controls::verticalTimeoutAxis = 0;
        Controls::isUsingJoystick = false;
        EngineInput::define("left", {KeyCodes::Left});
        EngineInput::define("right", {KeyCodes::Right});
        EngineInput::define("up", {KeyCodes::Up});
        EngineInput::define("down", {KeyCodes::Down});
        EngineInput::define("jump", {KeyCodes::X});
        EngineInput::define("fire", {KeyCodes::Z});
        EngineInput::define("back", {KeyCodes::C, KeyCodes::Escape});
        engine_ = std::make_shared<platform::engine::EngineCore>();
        EngineGlobals::engine = engine_.get();
        gui::GuiController::boot();
        gui::GuiController::playSfx = [this](const std::string& name) { sounds.push_back(name); };
        controller = std::make_shared<gui::GuiController>();
    }

    void tearDownGui() {
        controller.reset();
        utils::SoundUtil::sfxCache.clear();  // the controller's click pools
        gui::GuiController::boot();
        gui::GuiController::playSfx = nullptr;
        platform::core::TimeStamp::resetClock();
        EngineInput::reset();
        EngineGlobals::engine = nullptr;
    }

    /// The controller's step, then the end of the input frame; the clock moves on by 1/60 s.
    void frame() {
        controller->update();
        EngineInput::advance();
        now_ += 1.0 / 60;
    }
    /// A key tapped: pressed in one frame, released in the next.
    void tap(int key) {
        EngineInput::keyDown(key);
        frame();
        EngineInput::keyUp(key);
        frame();
    }
    /// Waits out the repeat time of the direction actions.
    void waitRepeat() { now_ += 1.0; }
    void mouseAt(double x, double y) { EngineInput::mouseMove(x, y); }
    void mouseDown() { EngineInput::mouseDown(0); }
    void mouseUp() { EngineInput::mouseUp(0); }
    bool hand() const { return engine_->handCursor; }

    std::shared_ptr<platform::engine::EngineCore> engine_;
    std::shared_ptr<gui::GuiController> controller;
    std::vector<std::string> sounds;
    std::vector<std::string> log;
    double now_ = 10.0;
};

class GuiTest : public ::testing::Test, public GuiHarness {
protected:
    void SetUp() override {
        EngineGlobals::reset();
        setUpGui();
    }
    void TearDown() override {
        tearDownGui();
        EngineGlobals::reset();
    }
};

}  // namespace guitest
