#include <gtest/gtest.h>

#include "WorldFixture.hpp"
#include "game/modules/base/ComplexSolidModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/SolidModule.hpp"
#include "platform/core/ByteBuffer.hpp"

using modules::base::ComplexSolidModule;
using modules::base::GridModule;
using modules::base::SolidModule;
using worldtest::EntityPtr;

namespace {

/// An airship-like object with the name "box": figure "main" of cells (1, 0), (2, 0) and figure
/// "hatch" of cell (2, 0) and (0, 1), placed on (5, 3) outside the scene.
class ComplexSolidTest : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        e = makeEntity();
        complex = e->request<ComplexSolidModule>();
        solid = e->getFast<SolidModule>();
        solid->types() = {"box"};
        complex->add("main", 1, 0);
        complex->add("main", 2, 0);
        complex->add("hatch", 2, 0);
        complex->add("hatch", 0, 1);
        e->getFast<GridModule>()->setPos(5, 3);
    }
    /// The "box" counts of the cells (5,3), (6,3), (7,3), (5,4).
    std::vector<int> boxes() {
        return {count(5, 3, "box"), count(6, 3, "box"), count(7, 3, "box"), count(5, 4, "box")};
    }

    EntityPtr e;
    std::shared_ptr<ComplexSolidModule> complex;
    std::shared_ptr<SolidModule> solid;
};

using Counts = std::vector<int>;

TEST_F(ComplexSolidTest, FiguresFollowTheSolidComponent) {
    EXPECT_TRUE(complex->active);
    EXPECT_FALSE(complex->applied);
    enter(e);
    EXPECT_EQ(boxes(), (Counts{1, 1, 2, 1}));
    EXPECT_TRUE(complex->applied);
    EXPECT_EQ(complex->applyX, 5);
    EXPECT_EQ(complex->applyY, 3);

    e->getFast<GridModule>()->setGrid(6, 3);
    EXPECT_EQ(boxes(), (Counts{0, 1, 1, 0}));
    EXPECT_EQ(count(8, 3, "box"), 2);
    EXPECT_EQ(count(6, 4, "box"), 1);

    leave(e);
    EXPECT_FALSE(complex->applied);
    for (int x = 4; x < 10; ++x)
        for (int y = 2; y < 6; ++y) EXPECT_TRUE(tile(x, y).types.empty()) << x << "," << y;
}

TEST_F(ComplexSolidTest, SwitchingFigures) {
    complex->disable("hatch");  // before the object becomes solid
    enter(e);
    EXPECT_EQ(boxes(), (Counts{1, 1, 1, 0}));
    complex->enable("hatch");  // at once, at the cell of the last solidify
    EXPECT_EQ(boxes(), (Counts{1, 1, 2, 1}));
    complex->disable("main");
    EXPECT_EQ(boxes(), (Counts{1, 0, 1, 1}));  // the shared cell keeps the other figure's count
    complex->enable("main");
    EXPECT_EQ(boxes(), (Counts{1, 1, 2, 1}));

    // Once desolidified, enable and disable change only the flags.
    solid->set_solid(false);
    EXPECT_EQ(boxes(), (Counts{0, 0, 0, 0}));
    complex->disable("main");
    complex->enable("main");
    EXPECT_EQ(boxes(), (Counts{0, 0, 0, 0}));
    complex->disable("hatch");
    solid->set_solid(true);
    EXPECT_EQ(boxes(), (Counts{1, 1, 1, 0}));
}

TEST_F(ComplexSolidTest, RepeatedSwitchesKeepTheCountsOfOtherSources) {
    map->addTileType(6, 3, "box");  // another source on a figure cell
    enter(e);
    complex->enable("main");  // already active: no second count
    EXPECT_EQ(boxes(), (Counts{1, 2, 2, 1}));
    complex->disable("main");
    EXPECT_EQ(boxes(), (Counts{1, 1, 1, 1}));
    complex->disable("main");  // already inactive: the other source keeps its count
    EXPECT_EQ(boxes(), (Counts{1, 1, 1, 1}));
    complex->enable("nothing");
    complex->disable("nothing");
    leave(e);
    EXPECT_EQ(boxes(), (Counts{0, 1, 0, 0}));
}

TEST_F(ComplexSolidTest, CellsAddedWhileAppliedWaitForTheNextSolidify) {
    enter(e);
    complex->add("main", 3, 0);
    EXPECT_EQ(count(8, 3, "box"), 0);
    solid->set_solid(false);
    solid->set_solid(true);
    EXPECT_EQ(count(8, 3, "box"), 1);
}

TEST_F(ComplexSolidTest, CellsBeyondTheGridArePassedOver) {
    complex->add("far", 20, 0);
    EXPECT_NO_THROW(enter(e));
    EXPECT_EQ(boxes(), (Counts{1, 1, 2, 1}));
    EXPECT_NO_THROW(leave(e));
}

TEST_F(ComplexSolidTest, OnlyTheBaseBlockIsSaved) {
    enter(e);
    platform::core::ByteBuffer block;
    complex->save(block);
    EXPECT_EQ(block.length(), 40u);
}

}  // namespace
