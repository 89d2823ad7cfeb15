// The sample world's cellar played in-process on its built asset folder: the room built by the
// in-game scene from its map and the object configuration, then the hero walks in from the left,
// pushes the wooden crate onto the gate button, and the gate that closes the way on opens: its
// cell is free, the hero climbs onto the crate, walks through the gate, and the drawn picture no
// longer shows its bars.
#include <gtest/gtest.h>

#include <memory>

#include "SampleRoomScene.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/MoveableModule.hpp"
#include "game/modules/base/SolidModule.hpp"
#include "game/modules/base/GravityModule.hpp"
#include "game/modules/base/PushableModule.hpp"
#include "game/modules/crates/IronCrate.hpp"
#include "game/modules/crates/WoodenCrate.hpp"
#include "game/modules/interactive/Fence.hpp"
#include "game/modules/interactive/Gate.hpp"
#include "game/modules/interactive/GateButton.hpp"
#include "game/modules/interactive/Laser.hpp"
#include "game/objects/GameMap.hpp"
#include "game/render/ComplexAnimation.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/objects/Tile.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/MapNode.hpp"
#include "platform/display/PixelImage.hpp"

namespace {

using modules::interactive::Gate;
using modules::interactive::GateButton;
using modules::interactive::GateState;

class CellarGateTest : public SampleRoomScene {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(openRoomScene(false)); }
};

TEST_F(CellarGateTest, PushingTheCrateOntoTheButtonOpensTheGate) {
    game_->loadMap(std::make_shared<scenes::MapNode>("cellar"));
    frame();

    // The room's objects from the map and the object configuration.
    const auto button = only<GateButton>();
    const auto gate = only<Gate>();
    const auto crate = only<modules::crates::WoodenCrate>();
    ASSERT_TRUE(button && gate && crate);
    EXPECT_EQ(cellOf(button), std::make_pair(4, 7));
    EXPECT_EQ(cellOf(gate), std::make_pair(9, 7));
    EXPECT_EQ(cellOf(crate), std::make_pair(2, 7));
    EXPECT_EQ(cellOf(only<modules::interactive::Laser>()), std::make_pair(1, 4));
    EXPECT_EQ(cellOf(only<modules::crates::IronCrate>()), std::make_pair(12, 7));
    EXPECT_EQ(cellOf(only<modules::interactive::Fence>()), std::make_pair(7, 4));
    EXPECT_EQ(only<modules::interactive::Laser>()->groundX, 8) << "the beam runs to the wall over the gate";

    // The gate is shut by default and no button is pressed: the way is closed and its bars show.
    ASSERT_TRUE(gate->isShown);
    EXPECT_TRUE(game_->map->tile(9, 7).isType("box"));
    const int barX = 9 * 16 + 1, barY = 7 * 16 + 8;
    const std::uint32_t shutColour = pixel(barX, barY);
    EXPECT_EQ(shutColour, 0x8C98A8u) << "a bar of the shut gate";

    // The hero comes in by the left door and walks right, pushing the crate before him.
    const auto hero = game_->player;
    hero->mildReset();
    hero->grid->setPos(1, 7);
    bool pressed = false;
    for (int i = 0; i < 600 && !pressed; ++i) {
        if (!hero->movement->moving && hero->get_controllable()) hero->walkRight();
        frame();
        pressed = button->pressed;
    }
    ASSERT_TRUE(pressed) << "the crate never reached the button";
    EXPECT_EQ(cellOf(crate), std::make_pair(4, 7));
    EXPECT_TRUE(GateButton::get_state());

    for (int i = 0; i < 60; ++i) frame();
    EXPECT_EQ(gate->state, GateState::Hidden);
    EXPECT_FALSE(gate->isShown);
    EXPECT_FALSE(game_->map->tile(9, 7).isType("box"));
    EXPECT_NE(pixel(barX, barY), shutColour) << "the bars have sunk into the floor";

    // Up onto the crate (walking on would push it off the button), then through the open gate.
    const auto heroCell = [&] { return std::make_pair(hero->grid->rawGridX, hero->grid->rawGridY); };
    ASSERT_EQ(heroCell(), std::make_pair(3, 7));
    hero->goUp();
    for (int i = 0; i < 120 && hero->movement->moving; ++i) frame();
    EXPECT_EQ(heroCell(), std::make_pair(4, 6));
    for (int i = 0; i < 900 && heroCell().first < 10; ++i) {
        if (!hero->movement->moving && hero->get_controllable()) hero->walkRight();
        frame();
    }
    EXPECT_GE(heroCell().first, 10);
    EXPECT_EQ(cellOf(crate), std::make_pair(4, 7)) << "the crate stays on the button";
    EXPECT_FALSE(hero->lockedBy("death"));
}

}  // namespace
