// The in-game scene's questions about the room grid: the component of a class on a cell, all of
// them on a cell, all of them among the room's objects, and the first object of given type names
// along a line of cells.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/scenes/SceneSupport.hpp"
#include "game//modules/base/GridModule.hpp"
#include "game/modules/base/SolidModule.hpp"
#include "game/modules/levelBridges/Door.hpp"
#include "game/modules/levelBridges/Exit.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/scenes/GameScene.hpp"
#include "platform/core/ClassRegistry.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/core/Function.hpp"

using modules::base::GridModule;
using modules::base::SolidModule;
using modules::levelBridges::Door;
using modules::levelBridges::Exit;
using objects::ModularEntity;
using scenes::GameScene;

namespace {

class GridQueriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        scenetest::makeGameScene();
        scene = GameScene::i;
    }
    void TearDown() override {
        scene->map->clear();
        scene.reset();
        scenetest::dropGameScene();
    }

    /// An entity on (x, y) with a grid component of the given type names.
    std::shared_ptr<ModularEntity> at(int x, int y, std::vector<std::string> types = {}) {
        auto e = std::make_shared<ModularEntity>();
        auto grid = e->request<GridModule>();
        grid->types = std::move(types);
        grid->setPos(x, y);
        kept.push_back(e);
        return e;
    }
    /// A door entity on (x, y).
    std::shared_ptr<ModularEntity> doorAt(int x, int y) {
        auto e = at(x, y);
        e->add(std::make_shared<Door>());
        return e;
    }
    std::pair<int, int> cellOf(const std::shared_ptr<ModularEntity>& e) const {
        if (!e) return {-99, -99};
        const auto grid = e->getFast<GridModule>();
        return {grid->rawGridX, grid->rawGridY};
    }

    std::shared_ptr<GameScene> scene;
    std::vector<std::shared_ptr<ModularEntity>> kept;
};

TEST_F(GridQueriesTest, OneCellGivesItsComponentsInTheOrderTheirEntitiesEntered) {
    auto first = doorAt(4, 3);
    at(4, 3);  // no door on this one
    auto second = doorAt(4, 3);
    EXPECT_EQ(scene->moduleAt(Door::staticClass(), 4, 3), first->getFast<Door>());
    EXPECT_EQ(scene->moduleAt<Door>(5, 3), nullptr);
    // The exact class only: the components' base class matches nothing.
    EXPECT_EQ(scene->moduleAt(modules::Module::staticClass(), 4, 3), nullptr);

    GameScene::ModuleList list{second->getFast<GridModule>()};
    scene->modulesAt(Door::staticClass(), 4, 3, list);
    EXPECT_EQ(list, (GameScene::ModuleList{second->getFast<GridModule>(), first->getFast<Door>(),
                                           second->getFast<Door>()}))
        << "appended to what the list held";
    // The margin of the grid is a place like any other; beyond it is an error.
    auto corner = doorAt(-4, 13);
    EXPECT_EQ(scene->moduleAt<Door>(-4, 13), corner->getFast<Door>());
    EXPECT_THROW(scene->moduleAt<Door>(20, 0), platform::core::Error);
}

TEST_F(GridQueriesTest, GetModulesLooksOnlyAtTheRoomsObjects) {
    auto a = doorAt(0, 7);
    auto b = doorAt(15, 7);
    auto hero = doorAt(3, 7);  // on the grid but not one of the room's objects
    scene->mapObjects = {b, at(5, 5), a};
    EXPECT_EQ(scene->getModules<Door>(), (std::vector<std::shared_ptr<Door>>{b->getFast<Door>(), a->getFast<Door>()}));
    EXPECT_TRUE(scene->getModules(Exit::staticClass()).empty());
}

TEST_F(GridQueriesTest, TraceLineReturnsTheFirstObjectOfTheTypesAlongTheLine) {
    struct Case {
        const char* what;
        int x0, y0, x1, y1;
        std::pair<int, int> hit;  // (-99, -99): none
    };
    // Crates of row 5 on 2, 6 and 8; a plain entity on 4; a crate type held only as a temporary
    // solid type on 10, 3; a stone on 7, 5.
    at(2, 5, {"crate"});
    at(4, 5, {"box"});
    at(6, 5, {"crate", "pushable"});
    at(7, 5, {"stone"});
    at(8, 5, {"crate"});
    auto temporary = at(10, 3);
    temporary->request<SolidModule>()->tmpSolid("crate");
    const Case cases[] = {
        {"along the row, from the start cell on", 3, 5, 8, 5, {6, 5}},
        {"backwards", 8, 5, 3, 5, {8, 5}},
        {"the end cell is examined", 7, 5, 8, 5, {8, 5}},
        {"the start cell is examined", 2, 5, 0, 5, {2, 5}},
        {"a start equal to the end examines nothing", 2, 5, 2, 5, {-99, -99}},
        {"a column with a temporary crate", 10, 0, 10, 9, {10, 3}},
        {"a diagonal", 7, 0, 12, 5, {10, 3}},
        {"nothing of the type", 0, 0, 15, 0, {-99, -99}},
        // Neither straight nor diagonal: the end is never reached and the walk leaves the grid.
        {"a skewed line ends at the grid's edge", 0, 0, 3, 1, {-99, -99}},
        {"a skewed line still finds what lies on its walk", 5, 3, 9, 4, {7, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> types =
            std::string(c.what).find("still finds") != std::string::npos ? std::vector<std::string>{"stone"}
                                                                        : std::vector<std::string>{"crate"};
        EXPECT_EQ(cellOf(scene->traceLine(types, c.x0, c.y0, c.x1, c.y1)), c.hit);
    }
}

TEST_F(GridQueriesTest, TraceLineSkipsWhatTheFilterRefuses) {
    auto near = at(4, 2, {"laser_block"});
    auto far = at(9, 2, {"laser_block"});
    const GameScene::EntityFilter notNear = [&near](const std::shared_ptr<ModularEntity>& e) { return e != near; };
    EXPECT_EQ(scene->traceLine({"laser_block"}, 0, 2, 15, 2), near);
    EXPECT_EQ(scene->traceLine({"laser_block"}, 0, 2, 15, 2, notNear), far);
}

// Scripts ask the same questions by name, with the class as a value and their own lists.
TEST_F(GridQueriesTest, TheQueriesAnswerByName) {
    auto door = doorAt(6, 6);
    scene->mapObjects = {door};
    const platform::core::Value self(scene);
    const platform::core::Value doorClass(&Door::staticClass());
    using platform::core::Value;
    const auto call = [&self](const char* name, std::vector<Value> args) {
        return platform::core::FieldAccess::call(self, name, args);
    };
    EXPECT_EQ(call("moduleAt", {doorClass, Value(6), Value(6)}).asInstance(), door->getFast<Door>());
    const Value list = Value::array({Value(1)});
    const Value filled = call("modulesAt", {doorClass, Value(6), Value(6), list});
    EXPECT_EQ(filled.asArray(), list.asArray());
    ASSERT_EQ(list.asArray()->items.size(), 2u);
    EXPECT_EQ(call("getModules", {doorClass, Value()}).asArray()->items.size(), 1u);
    const auto refuseAll = std::make_shared<platform::core::Function>(
        [](std::span<const Value>) { return Value(false); });
    const Value types = Value::array({Value("door_type")});
    door->getFast<GridModule>()->types = {"door_type"};
    EXPECT_EQ(call("traceLine", {types, Value(0), Value(6), Value(15), Value(6)}).asInstance(), door);
    EXPECT_TRUE(
        call("traceLine", {types, Value(0), Value(6), Value(15), Value(6), Value(refuseAll)}).isNull());
}

}  // namespace
