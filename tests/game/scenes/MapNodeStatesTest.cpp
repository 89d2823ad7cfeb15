// A room's three saved states: entering (checkpoint), leaving and coming back, restarting,
// resuming from the save tables and a new game.

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "game/SaveManager.hpp"
#include "game/modules/Module.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/scenes/MapLink.hpp"
#include "game/scenes/MapNode.hpp"
#include "game/utils/SaveState.hpp"
#include "platform/core/ByteBuffer.hpp"

namespace mapnodetest {

/// Keeps `kept` in the entity's global record and counts postload calls.
class Keeper : public modules::Module {
    PM_CLASS(Keeper)
public:
    // Writes kept after the base record; globalLoad reads it back after the base in the same
    // order, so the two must stay in step.
    void globalSave(platform::core::ByteBuffer& s) override {
        Module::globalSave(s);
        s.writeInt(kept);
    }
    void globalLoad(platform::core::ByteBuffer& s) override {
        Module::globalLoad(s);
        kept = s.readInt();
    }
    void postload() override { ++postloads; }
    int kept = 0;
    int postloads = 0;
};

}  // namespace mapnodetest

PM_REGISTER_CLASS(mapnodetest::Keeper, "test.scenes.Keeper", modules::Module) {}

namespace {

using mapnodetest::Keeper;
using modules::base::GridModule;
using objects::ModularEntity;
using scenes::MapNode;

class MapNodeStatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both save tables are static and shared, so they are emptied before and after each test,
        // and also between the cases of RestoreFollowsTheSaveTables.
        SaveManager::localStates->clear();
        SaveManager::globalStates->clear();
    }
    void TearDown() override { SetUp(); }

    /// The room as its map builds it: two objects at (1, 1) and (4, 2), nothing kept.
    static MapNode::EntityList build() {
        // Each call makes fresh entities with guids 1 and 2 at the same cells, so a later build()
        // matches an earlier one and states saved from one can be applied to another.
        MapNode::EntityList list;
        for (const auto& [guid, x, y] : std::vector<std::tuple<int, int, int>>{{1, 1, 1}, {2, 4, 2}}) {
            auto e = std::make_shared<ModularEntity>();
            e->guid = guid;
            e->request<GridModule>()->setPos(x, y);
            e->request<Keeper>();
            list.push_back(e);
        }
        return list;
    }
    /// Builds the room and enters it as room loading does: checkpoint, then load.
    MapNode::EntityList enter(MapNode& room, bool* ok = nullptr) {
        auto list = build();
        room.visited = true;
        // checkpoint runs before load, in the same order as room loading; the ok pointer receives
        // load's result.
        room.checkpoint(list, {});
        const bool result = room.load(list, {});
        if (ok) *ok = result;
        return list;
    }
    static std::pair<int, int> cell(const std::shared_ptr<ModularEntity>& e) {
        const auto grid = e->getFast<GridModule>();
        return {grid->rawGridX, grid->rawGridY};
    }
    static Keeper& keeper(const std::shared_ptr<ModularEntity>& e) { return *e->getFast<Keeper>(); }
};

TEST_F(MapNodeStatesTest, FirstEntryLoadsTheCheckpointAndRunsPostload) {
    MapNode room("r");
    bool ok = false;
    const auto list = enter(room, &ok);
    EXPECT_TRUE(ok);
    // No leave state or global state exists until the room is saved; only the checkpoint's clean
    // state does.
    EXPECT_EQ(room.local, nullptr);
    EXPECT_EQ(room.global, nullptr);
    ASSERT_NE(room.cleanState, nullptr);
    EXPECT_EQ(cell(list[1]), std::make_pair(4, 2));
    // postload runs once for each entity on a successful load.
    EXPECT_EQ(keeper(list[0]).postloads, 1);
    EXPECT_EQ(keeper(list[1]).postloads, 1);
}

TEST_F(MapNodeStatesTest, LeavingAndComingBackRestoresTheObjectsAndRestartKeepsOnlyTheGlobalPart) {
    MapNode room("r");
    auto list = enter(room);
    list[0]->getFast<GridModule>()->setPos(7, 3);
    keeper(list[0]).kept = 42;
    // The save writes both tables under the room's name "r".
    room.save(list, {});
    EXPECT_TRUE(SaveManager::localStates->has("r"));
    EXPECT_TRUE(SaveManager::globalStates->has("r"));

    // Back in the room: the objects stand where they were left, the kept value is back.
    list = enter(room);
    EXPECT_EQ(cell(list[0]), std::make_pair(7, 3));
    EXPECT_EQ(keeper(list[0]).kept, 42);

    // A restart drops the leave state: the objects come back as built, the kept value stays.
    room.local = nullptr;
    bool ok = false;
    list = enter(room, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(cell(list[0]), std::make_pair(1, 1));
    EXPECT_EQ(keeper(list[0]).kept, 42);
}

TEST_F(MapNodeStatesTest, AStateThatDoesNotMatchTheRoomIsNotAppliedButTheGlobalOneStillIs) {
    MapNode room("r");
    const auto list = enter(room);
    // This leave state is taken from the two-entity room, so it cannot fit the one-entity list
    // below.
    room.save(list, {});  // the leave state holds two objects
    // A room of one object: its global state matches, its leave state does not.
    MapNode::EntityList saved = {build()[1]};
    keeper(saved[0]).kept = 5;
    // The global state is saved from a one-entity list, so it does fit.
    room.global->save(saved, {});
    MapNode::EntityList one = {build()[1]};
    one[0]->getFast<GridModule>()->setPos(9, 9);
    // load returns false because the leave state does not fit. The global state is still applied
    // and postload still runs.
    EXPECT_FALSE(room.load(one, {}));
    EXPECT_EQ(cell(one[0]), std::make_pair(9, 9)) << "the leave state was not applied";
    EXPECT_EQ(keeper(one[0]).kept, 5) << "the global state was";
    EXPECT_EQ(keeper(one[0]).postloads, 1);
}

TEST_F(MapNodeStatesTest, RestoreFollowsTheSaveTables) {
    auto a = std::make_shared<MapNode>("a");
    auto b = std::make_shared<MapNode>("b");
    auto link = std::make_shared<scenes::MapLink>(a, b, nullptr);
    a->right = link;
    b->left = link;
    struct Case {
        // Whether each save table holds "a", followed by the expected visited flag, the expected
        // state objects and the expected link flag after restore().
        bool local, global;
        bool visited, hasLocal, hasGlobal, linkVisited;
    };
    const std::vector<Case> cases = {
        {true, true, true, true, true, true},
        {false, true, true, false, true, true},
        {true, false, true, true, false, true},
        {false, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        SetUp();
        if (c.local) SaveManager::localStates->set("a", platform::core::Value(std::make_shared<platform::core::ByteBuffer>()));
        if (c.global) SaveManager::globalStates->set("a", platform::core::Value(std::make_shared<platform::core::ByteBuffer>()));
        // The link is marked visited before each restore, so the last case shows that restore
        // clears it when neither table holds the room.
        link->visited = true;
        a->restore();
        EXPECT_EQ(a->visited, c.visited);
        EXPECT_EQ(a->local != nullptr, c.hasLocal);
        EXPECT_EQ(a->global != nullptr, c.hasGlobal);
        if (a->global) {
            EXPECT_TRUE(a->global->isGlobal);
            EXPECT_EQ(a->global->stateName, "a");
        }
        EXPECT_EQ(link->visited, c.linkVisited);
    }
}

TEST_F(MapNodeStatesTest, CleanForgetsTheStatesAndClearsTheRightAndBottomLinksOnly) {
    auto a = std::make_shared<MapNode>("a");
    auto b = std::make_shared<MapNode>("b");
    auto link = std::make_shared<scenes::MapLink>(a, b, nullptr);
    a->right = link;
    b->left = link;
    enter(*b);
    b->save(build(), {});
    link->visited = true;
    // b's states are dropped along with its visited flag, but its left link, which is a's right
    // link, is left alone.
    b->clean();
    EXPECT_FALSE(b->visited);
    EXPECT_EQ(b->local, nullptr);
    EXPECT_EQ(b->global, nullptr);
    EXPECT_EQ(b->cleanState, nullptr);
    EXPECT_TRUE(link->visited) << "b's left link is a's right link: a's clean clears it";
    // Cleaning a, which owns the link as its right link, clears the link's visited flag.
    a->clean();
    EXPECT_FALSE(link->visited);
}

}  // namespace
