// The cellar's gate on the booted sample world: a player who comes in from the hall and holds the
// right key, with the jump key or the up key used on the way or not, with the jump ability or
// without, never gets beyond the gate while it is shut. The crate may ride over the button and
// the hero may climb what he meets; the only way on is the open gate, and climbing onto the
// crate while it stands on the button still leads through it.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "BootedSampleWorld.hpp"
#include "WorkFolder.hpp"
#include "game/Progress.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/crates/WoodenCrate.hpp"
#include "game/modules/interactive/Gate.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/MapMenu.hpp"
#include "game/scenes/MapNode.hpp"
#include "harness/HeadlessHost.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/KeyCodes.hpp"

using platform::engine::EngineInput;
using platform::engine::KeyCodes;

namespace {

/// A second key used while the right key is held (the jump key or the up key; none for the
/// right key alone): held all along, tapped every `every` frames, or held for 20 frames from when
/// the hero first stands in column `atColumn` of the cellar, so a press made while he is busy
/// waits for him.
struct HeldRight {
    const char* label;
    bool jumpAbility;
    int key;
    int every;
    int atColumn;
    bool solves = false;
};

constexpr int kJump = KeyCodes::X;
constexpr int kUp = KeyCodes::Up;

const HeldRight kCases[] = {
    {"right alone", false, 0, 0, -1},
    {"right alone, able to jump", true, 0, 0, -1},
    {"jump key every 4 frames", false, kJump, 4, -1},
    {"jump key every 9 frames", false, kJump, 9, -1},
    {"able to jump, jump key held", true, kJump, 0, -1},
    {"able to jump, jump key every 2 frames", true, kJump, 2, -1},
    {"able to jump, jump key every 7 frames", true, kJump, 7, -1},
    {"able to jump, jump key every 13 frames", true, kJump, 13, -1},
    {"able to jump, jump key every 31 frames", true, kJump, 31, -1},
    {"able to jump, jump key in column 1", true, kJump, 0, 1},
    {"able to jump, jump key in column 2", true, kJump, 0, 2},
    {"able to jump, jump key in column 3", true, kJump, 0, 3, true},
    {"able to jump, jump key in column 5", true, kJump, 0, 5},
    {"able to jump, jump key in column 6", true, kJump, 0, 6},
    {"able to jump, jump key in column 7", true, kJump, 0, 7},
    {"able to jump, jump key in column 8", true, kJump, 0, 8},
    {"up key in column 3", false, kUp, 0, 3, true},
    {"up key held", false, kUp, 0, -1},
    {"able to jump, up key held", true, kUp, 0, -1},
    {"able to jump, up key every 5 frames", true, kUp, 5, -1},
    {"able to jump, up key in column 6", true, kUp, 0, 6},
    {"able to jump, up key in column 7", true, kUp, 0, 7},
    {"able to jump, up key in column 8", true, kUp, 0, 8},
};

class CellarGateBypassTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!e2e::sampleWorldBuilt()) return;
        saves_ = std::make_unique<e2e::WorkFolder>("CellarGateBypass");
        world_ = std::make_unique<e2e::BootedSampleWorld>(saves_->path(),
                                                          e2e::BootedSampleWorld::Options{.noMainMenu = true});
        if (!world_->startNewGame()) return;
        world_->host().setDrawing(false);
    }
    static void TearDownTestSuite() {
        world_.reset();
        saves_.reset();
    }
    void SetUp() override {
        if (!e2e::sampleWorldBuilt()) GTEST_SKIP() << "sample world not built";
        ASSERT_TRUE(world_ && world_->main().bootReady) << "the boot did not end";
        game_ = scenes::GameScene::i;
        ASSERT_EQ(world_->main().get_scene(), game_);
    }
    void TearDown() override {
        EngineInput::keyUp(KeyCodes::Right);
        EngineInput::keyUp(kJump);
        EngineInput::keyUp(kUp);
        Progress::hasJump = false;
        game_.reset();
    }

    /// How a case ended: where the hero first stood beyond the shut gate (empty when he never
    /// did, or a fault of the run), and whether he went through the gate while it was open.
    struct Outcome {
        std::string pastShutGate;
        bool throughOpenGate = false;
    };

    /// Plays one case from the hall's last cell but one, the right key held for up to 15 seconds
    /// or until the hero is through the open gate.
    Outcome play(const HeldRight& c) {
        Outcome result;
        const auto cellar = scenes::MapMenu::room("cellar");
        cellar->local = nullptr;   // the cellar as its map builds it
        cellar->global = nullptr;
        Progress::hasJump = c.jumpAbility;
        if (world_->main().get_scene() != game_) return {"the game is not in play"};
        game_->loadMap(scenes::MapMenu::room("hall"));
        world_->seconds(0.5);
        game_->player->grid->setPos(14, 7);
        world_->seconds(0.2);

        bool entered = false;
        int heldSince = -1;   // the frame the second key went down in a column case
        EngineInput::keyDown(KeyCodes::Right);
        if (c.key && c.every == 0 && c.atColumn < 0) EngineInput::keyDown(c.key);
        for (int frame = 1; frame <= 60 * 15 && result.pastShutGate.empty(); ++frame) {
            const bool tap = c.key && c.every > 0 && frame % c.every == 0;
            if (tap) EngineInput::keyDown(c.key);
            if (c.key && c.atColumn >= 0 && heldSince < 0 && entered &&
                e2e::BootedSampleWorld::heroCell().first == c.atColumn) {
                heldSince = frame;
                EngineInput::keyDown(c.key);
            }
            if (heldSince > 0 && frame == heldSince + 20) EngineInput::keyUp(c.key);
            world_->host().run(1);
            if (tap) EngineInput::keyUp(c.key);
            if (game_->activeMap != cellar) {
                if (entered) break;
                continue;
            }
            entered = true;
            const auto gates = game_->getModules<modules::interactive::Gate>();
            if (gates.size() != 1) return {"the cellar has " + std::to_string(gates.size()) + " gates"};
            const auto gateGrid = gates.front()->parent->getFast<modules::base::GridModule>();
            const auto [x, y] = e2e::BootedSampleWorld::heroCell();
            if (x < gateGrid->rawGridX || (x == gateGrid->rawGridX && y >= gateGrid->rawGridY)) continue;
            if (!gates.front()->isShown) {
                result.throughOpenGate = true;
                break;
            }
            std::ostringstream out;
            out << "frame " << frame << ": the hero at " << x << "," << y << " beyond the shut gate";
            for (const auto& crate : game_->getModules<modules::crates::WoodenCrate>()) {
                const auto grid = crate->parent->getFast<modules::base::GridModule>();
                out << ", the crate at " << grid->rawGridX << "," << grid->rawGridY;
            }
            result.pastShutGate = out.str();
        }
        EngineInput::keyUp(KeyCodes::Right);
        if (c.key) EngineInput::keyUp(c.key);
        world_->seconds(0.5);
        if (!entered) {
            const auto [x, y] = e2e::BootedSampleWorld::heroCell();
            result.pastShutGate = "the hero never entered the cellar; he stopped at " + std::to_string(x) + "," +
                                  std::to_string(y) + " in " + game_->activeMap->name;
        }
        return result;
    }

    static inline std::unique_ptr<e2e::WorkFolder> saves_;
    static inline std::unique_ptr<e2e::BootedSampleWorld> world_;
    std::shared_ptr<scenes::GameScene> game_;
};

TEST_F(CellarGateBypassTest, HoldingRightFromTheHallNeverPassesTheShutGate) {
    for (const HeldRight& c : kCases) {
        SCOPED_TRACE(c.label);
        const Outcome outcome = play(c);
        EXPECT_EQ(outcome.pastShutGate, "");
        // Climbing onto the crate while it stands on the button is the way on.
        if (c.solves) {
            EXPECT_TRUE(outcome.throughOpenGate) << "the puzzle's way through the open gate";
        }
    }
}

}  // namespace
