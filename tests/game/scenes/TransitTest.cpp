// Leaving a room: through the doors at its sides with the camera slide, through its top and
// bottom rows on a ladder, the vertical follow-up of a side transit, and warps with their search
// for a cell the hero can stand in.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "GameRoomFixture.hpp"
#include "game/SaveManager.hpp"
#include "game/modules/base/GravityModule.hpp"
#include "game/modules/base/MoveableModule.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/render/TransitRender.hpp"
#include "game/scenes/motions/AlphaTween.hpp"
#include "game/utils/SaveState.hpp"
#include "platform/engine/EngineGlobals.hpp"

using modules::levelBridges::Door;
using platform::engine::EngineGlobals;
using scenes::MapLink;
using scenes::MapNode;
using utils::structs::Direction;

namespace {

using namespace roomflow;

/// A floor of ground under the whole row.
std::vector<std::tuple<int, int, int>> transitFloorRow(int row) {
    std::vector<std::tuple<int, int, int>> cells;
    for (int c = 0; c < 16; ++c) cells.emplace_back(c, row, GROUND);
    return cells;
}

class TransitTest : public GameRoomTest {
protected:
    /// A room with a floor on row 8 and the given objects (y 112 is row 7).
    std::shared_ptr<MapNode> sideRoom(const std::string& name, std::vector<TiledObject> objects) {
        auto node = room(name, roomMap({tileLayer("ground", transitFloorRow(8)), objectLayer("objects", std::move(objects))}));
        rooms.push_back(node);
        return node;
    }
    /// Links the room on the left to the room on the right.
    static std::shared_ptr<MapLink> linkSides(const std::shared_ptr<MapNode>& left, const std::shared_ptr<MapNode>& right) {
        auto link = std::make_shared<MapLink>(left, right);
        left->right = link;
        right->left = link;
        return link;
    }
    static std::shared_ptr<MapLink> linkAbove(const std::shared_ptr<MapNode>& upper, const std::shared_ptr<MapNode>& lower) {
        auto link = std::make_shared<MapLink>(upper, lower);
        upper->bottom = link;
        lower->top = link;
        return link;
    }
    std::vector<std::shared_ptr<Door>> doors() const { return game->getModules<Door>(); }
    /// The hero walks one cell with the movement component alone (no input, no animation).
    void step(int dx) {
        game->player->movement->move(heroCell().first + dx, heroCell().second);
    }

    std::vector<std::shared_ptr<MapNode>> rooms;  // the world map holds its rooms; links do not
};

TEST_F(TransitTest, LeavingLeftSlidesTheOldRoomOutAndPutsTheHeroBesideTheRightDoor) {
    auto west = sideRoom("west", {tileObject(1, DOOR_RIGHT, 240, 112), tileObject(2, DOOR_RIGHT, 240, 32)});
    auto east = sideRoom("east", {tileObject(1, PLAYER, 16, 112), tileObject(2, DOOR_LEFT, 0, 112)});
    const auto link = linkSides(west, east);
    game->loadMap(east);
    frame();
    ASSERT_EQ(heroCell(), std::make_pair(1, 7));

    step(-1);  // onto the door
    ASSERT_TRUE([&] {
        for (int i = 0; i < 60 && game->activeMap != west; ++i) frame();
        return game->activeMap == west;
    }());
    EXPECT_TRUE(link->visited);
    EXPECT_NE(east->local, nullptr) << "the old room's leave state";
    EXPECT_TRUE(game->player->lockedBy("transit"));
    EXPECT_TRUE(game->player->lockedBy("transit_animation"));
    EXPECT_TRUE(game->transitImage->visible);
    EXPECT_EQ(game->transitImage->x, 256);
    EXPECT_EQ(game->transitImage->y, 0);
    // On the door of its row, which ignores it, and stepping into the room.
    EXPECT_EQ(heroCell().second, 7);
    EXPECT_TRUE(game->player->movement->moving);
    EXPECT_EQ(game->player->movement->_targetX, 14);
    EXPECT_TRUE(doors()[0]->ignoreNext);
    EXPECT_FALSE(doors()[1]->ignoreNext);

    // The camera slides from 256 to 0 in 0.75 s, overshooting at both ends.
    double most = EngineGlobals::camera().x, least = most;
    for (int i = 0; i < 40; ++i) {
        frame();
        most = std::max(most, EngineGlobals::camera().x);
        least = std::min(least, EngineGlobals::camera().x);
    }
    EXPECT_GT(most, 256);
    EXPECT_LT(least, 0);
    EXPECT_EQ(EngineGlobals::camera().x, 0);
    EXPECT_EQ(EngineGlobals::camera().y, 0);
    EXPECT_EQ(game->transitMotion, nullptr);
    EXPECT_FALSE(game->transitImage->visible);
    EXPECT_FALSE(game->player->lockedBy("transit"));
    EXPECT_FALSE(game->player->lockedBy("transit_animation"));
    // The step has ended: the doors stop ignoring the hero, who does not bounce back.
    EXPECT_EQ(heroCell(), std::make_pair(14, 7));
    EXPECT_FALSE(doors()[0]->ignoreNext);
    EXPECT_EQ(game->activeMap, west);
    // Stepping back onto the door takes the hero out again.
    step(1);
    for (int i = 0; i < 30 && game->activeMap != east; ++i) frame();
    EXPECT_EQ(game->activeMap, east);
    EXPECT_EQ(heroCell(), std::make_pair(0, 7)) << "on the left door of the first room";
    EXPECT_EQ(game->player->movement->_targetX, 1);
}

TEST_F(TransitTest, TheArrivalDoorIsTheNearestOnTheHeroRow) {
    struct Case {
        const char* what;
        std::vector<int> doorRows;  // right doors, in map order
        int heroRow;
        int arrivalRow;  // -1: the hero keeps its cell
    };
    const Case cases[] = {
        {"the nearer of two", {2, 7}, 6, 7},
        {"the first of two as near", {4, 8}, 6, 4},
        {"ten rows away is too far", {9}, -1, -1},
        {"no right door", {}, 6, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TiledObject> objects;
        int id = 1;
        for (int row : c.doorRows) objects.push_back(tileObject(id++, DOOR_RIGHT, 240, row * 16));
        objects.push_back(tileObject(id++, DOOR_LEFT, 0, 16));  // a left door is never chosen
        game->loadMap(sideRoom("doors", objects));
        game->player->grid->setPos(5, c.heroRow);
        game->scanDoor(Direction::Right);
        if (c.arrivalRow < 0) {
            EXPECT_EQ(heroCell(), std::make_pair(5, c.heroRow));
            EXPECT_FALSE(game->player->movement->moving);
        } else {
            EXPECT_EQ(heroCell(), std::make_pair(15, c.arrivalRow));
            EXPECT_EQ(game->player->movement->_targetX, 14);
        }
        game->player->movement->stop();
        game->stopDoorLock();
    }
}

TEST_F(TransitTest, ATransitTurnsReversedGravityBackOnceAndWithoutASecondReverseEvent) {
    auto west = sideRoom("west", {});
    auto east = sideRoom("east", {tileObject(1, PLAYER, 32, 112)});
    linkSides(west, east);
    game->loadMap(east);
    const auto grav = game->player->grav;
    grav->set_reverseGravity(true);
    std::vector<bool> events;
    grav->onGravityReverse.add([&events](bool reversed) { events.push_back(reversed); });
    game->transitLeft();
    EXPECT_FALSE(grav->reverseGravity);
    EXPECT_EQ(grav->gravityVector, 1);
    EXPECT_EQ(events, (std::vector<bool>{false}));
}

TEST_F(TransitTest, ASideTransitLeavingTheHeroBelowTheRoomGoesOnDownASecondLater) {
    auto east = sideRoom("east", {});
    auto west = sideRoom("west", {tileObject(1, PLAYER, 32, 112)});
    auto below = room("below", roomMap({tileLayer("ladder", {{15, 0, LADDER}, {15, 1, LADDER}, {15, 2, LADDER}})}));
    linkSides(west, east);
    linkAbove(east, below);
    game->loadMap(west);
    game->player->grid->setPos(15, 10);
    game->transitRight();
    EXPECT_EQ(game->activeMap, east);
    EXPECT_EQ(EngineGlobals::camera().x, -256);
    advance(0.76);
    EXPECT_EQ(game->activeMap, east);
    EXPECT_EQ(heroCell().second, 10) << "no left door: the hero keeps its cell";
    advance(0.98);
    EXPECT_EQ(game->activeMap, east);
    advance(0.04);
    EXPECT_EQ(game->activeMap, below);
    EXPECT_TRUE(game->player->lockedBy("transit"));
    EXPECT_EQ(game->transitImage->y, -160) << "the old room above the new one";
    // From one row above the new room the hero climbs down into it (how is the hero's part: the
    // hero here has no animations to time the climb by).
    EXPECT_EQ(heroCell().first, 15);
    EXPECT_GE(heroCell().second, -1);
    EXPECT_LE(heroCell().second, 3);
}

TEST_F(TransitTest, ClimbingUpEntersTheRoomAboveFromBelow) {
    auto upper = room("upper", roomMap({tileLayer("ladder", {{2, 7, LADDER}, {2, 8, LADDER}, {2, 9, LADDER}})}));
    auto lower = sideRoom("lower", {tileObject(1, PLAYER, 32, 112)});
    linkAbove(upper, lower);
    game->loadMap(lower);
    game->player->ladderAxis = -1;
    game->transitVertical();
    EXPECT_EQ(game->activeMap, upper);
    EXPECT_TRUE(lower->top->visited);
    EXPECT_EQ(EngineGlobals::camera().y, 160);
    EXPECT_EQ(game->transitImage->y, 160);
    EXPECT_EQ(game->transitImage->x, 0);
    // From one row below the new room the hero climbs up into it.
    EXPECT_EQ(heroCell().first, 2);
    EXPECT_GE(heroCell().second, 6);
    EXPECT_LE(heroCell().second, 10);
    // Not climbing: nothing.
    game->player->ladderAxis = 0;
    game->transitVertical();
    EXPECT_EQ(game->activeMap, upper);
}

// A door or an edge ladder with no room beyond makes no room change (nothing to go to).
TEST_F(TransitTest, AnEdgeWithoutARoomBeyondKeepsTheHeroInTheRoom) {
    auto alone = sideRoom("alone", {tileObject(1, PLAYER, 32, 112)});
    game->loadMap(alone);
    game->transitLeft();
    game->transitRight();
    EXPECT_EQ(game->activeMap, alone);
    EXPECT_FALSE(game->player->lockedBy("transit"));
    EXPECT_EQ(EngineGlobals::camera().x, 0);
    // Climbing off the top: the hero climbs on from below this room, as where no exit stands.
    game->player->ladderAxis = -1;
    game->transitVertical();
    EXPECT_EQ(game->activeMap, alone);
    EXPECT_EQ(heroCell().second, 10);
    EXPECT_FALSE(game->player->lockedBy("transit"));
    EXPECT_EQ(EngineGlobals::camera().y, 0);
}

TEST_F(TransitTest, DoorsIgnoreTheHeroWhileAStateLoadsOrACutsceneHoldsIt) {
    auto west = sideRoom("west", {});
    auto east = sideRoom("east", {tileObject(1, PLAYER, 32, 112), tileObject(2, DOOR_LEFT, 0, 112)});
    linkSides(west, east);
    game->loadMap(east);
    SaveManager::loadSequence = true;
    game->transitLeft();
    SaveManager::loadSequence = false;
    EXPECT_EQ(game->activeMap, east);

    game->cutsceneLock = true;
    game->player->grid->setPos(0, 7);
    frame();
    EXPECT_EQ(game->activeMap, east);
    game->cutsceneLock = false;
    frame();
    EXPECT_EQ(game->activeMap, east) << "the door does not look again when the lock ends";
    game->player->grid->setPos(1, 7);
    game->player->grid->setPos(0, 7);
    EXPECT_EQ(game->activeMap, west);
}

// Where a warp puts the hero: the target cell, or beside it.
TEST_F(TransitTest, AWarpLandsOnTheTargetOrBesideIt) {
    struct Case {
        const char* what;
        std::vector<std::tuple<int, int, int>> cells;  // ground
        int x, y;
        std::pair<int, int> landing;  // (-9, -9): the room restarts
    };
    const Case cases[] = {
        {"on the target", {}, 3, 4, {3, 4}},
        {"left of a solid target", {{3, 4, WALL}, {3, 5, GROUND}}, 3, 4, {2, 4}},
        {"right when the left is solid too", {{2, 4, WALL}, {3, 4, WALL}, {3, 5, GROUND}}, 3, 4, {4, 4}},
        {"no floor below the target: above it", {{3, 4, WALL}}, 3, 4, {3, 3}},
        {"nowhere", {{2, 4, WALL}, {3, 4, WALL}, {4, 4, WALL}, {3, 3, WALL}}, 3, 4, {-9, -9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto target = room("target", roomMap({tileLayer("ground", c.cells)}));
        game->reloading = false;
        game->warp(target, c.x, c.y);
        EXPECT_EQ(game->activeMap, target);
        if (c.landing.first == -9) {
            EXPECT_TRUE(game->reloading) << "restarted";
        } else {
            EXPECT_EQ(heroCell(), c.landing);
            EXPECT_FALSE(game->reloading);
        }
        EXPECT_TRUE(game->player->lockedBy("warp"));
        advance(1.0);
    }
}

TEST_F(TransitTest, AWarpWithoutACellGoesToTheStartOrBesideItOrRestarts) {
    auto open = room("open", roomMap({objectLayer("o", {tileObject(1, PLAYER, 96, 64)})}));
    game->player->grid->setPos(9, 9);
    game->warp(open);
    EXPECT_EQ(heroCell(), std::make_pair(6, 4)) << "the start marker places the hero sent to (0, 0)";

    auto walled = room("walled", roomMap({tileLayer("g", {{6, 4, WALL}, {5, 4, WALL}, {6, 5, GROUND}}),
                                          objectLayer("o", {tileObject(1, PLAYER, 96, 64)})}));
    game->warp(walled);
    EXPECT_EQ(heroCell(), std::make_pair(7, 4));

    auto shut = room("shut", roomMap({tileLayer("g", {{6, 4, WALL}, {5, 4, WALL}, {7, 4, WALL}, {6, 3, WALL}}),
                                      objectLayer("o", {tileObject(1, PLAYER, 96, 64)})}));
    game->reloading = false;
    advance(1.0);
    game->warp(shut);
    EXPECT_TRUE(game->reloading) << "no cell near the start: the room restarts";
}

TEST_F(TransitTest, AWarpFadesThroughBlackOverTheOldRoomsPicture) {
    auto first = room("first", roomMap({objectLayer("o", {tileObject(1, PLAYER, 32, 32), tileObject(2, GRID, 48, 48)})}));
    auto second = room("second", roomMap({}));
    game->loadMap(first);
    frame();
    game->warp(second, 4, 4);
    EXPECT_NE(first->local, nullptr) << "the old room's states are kept";
    EXPECT_TRUE(game->transitImage->visible);
    EXPECT_EQ(game->transitImage->x, 0);
    EXPECT_EQ(game->fadingOverlay->get_color(), 0x000000);
    advance(0.18);
    EXPECT_TRUE(game->transitImage->visible);
    advance(0.04);
    EXPECT_FALSE(game->transitImage->visible) << "hidden once the screen is black";
    advance(0.22);
    EXPECT_FALSE(game->fadingOverlayAlpha->active);

    // Without the fade, or while another fade runs, no picture of the old room is shown.
    game->warp(first, 2, 2, true);
    EXPECT_FALSE(game->transitImage->visible);
    EXPECT_FALSE(game->fadingOverlayAlpha->active);
    game->fadeScreen(0x1C374E, {}, 0.5);
    game->warp(second, 2, 2);
    EXPECT_EQ(game->activeMap, second) << "the room changes regardless";
    EXPECT_FALSE(game->transitImage->visible);
    EXPECT_EQ(game->fadingOverlay->get_color(), 0x1C374E);
    advance(1.5);
    EXPECT_FALSE(game->transitImage->visible);
}

TEST_F(TransitTest, AWarpWhileFinishingKeepsTheOldRoomsStates) {
    auto first = room("first", roomMap({objectLayer("o", {tileObject(2, GRID, 48, 48)})}));
    auto second = room("second", roomMap({}));
    game->loadMap(first);
    game->finishing = true;
    game->warp(second, 1, 1, true);
    EXPECT_EQ(first->local, nullptr);
    game->finishing = false;
}

}  // namespace
