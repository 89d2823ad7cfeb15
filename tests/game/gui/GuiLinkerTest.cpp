// The navigation linker: nearest neighbour per direction between facing edge midpoints, ties by
// the order of appending, the link flags, and activation in top-to-bottom order.
#include "GuiFixture.hpp"
#include "game/gui/GuiLinker.hpp"

namespace guitest {
namespace {

using gui::GuiController;
using gui::GuiLinker;
using gui::components::ButtonComponent;
using gui::components::SimpleBox;

// Each test builds its boxes, appends them through `link` and reads the resulting neighbour links
// and the controller's active order.
class GuiLinkerTest : public GuiTest {
protected:
    // Defaults to 20 by 10, so boxes at x 0, 30 and 60 leave 10-pixel gaps between facing edges.
    std::shared_ptr<SimpleBox> box(double x, double y, double w = 20, double h = 10) {
        return std::make_shared<SimpleBox>(x, y, w, h);
    }
    // Boxes go in exactly in the given order, because ties and equal tops fall back to the order
    // of appending. After `end` the list is gone again (see the `buttons.has_value()` check
    // below).
    void link(const std::vector<std::shared_ptr<SimpleBox>>& boxes) {
        GuiLinker::begin();
        for (const auto& b : boxes) GuiLinker::buttons->push_back(b);
        GuiLinker::end();
    }
    // Yields null for an empty or expired link, so comparing with nullptr checks that a direction
    // has no neighbour.
    static ButtonComponent* of(const std::weak_ptr<gui::ISelectable>& link) {
        return dynamic_cast<ButtonComponent*>(link.lock().get());
    }
    // Reduces the controller's active entries to element pointers in the controller's order, for
    // comparison with appending or top-to-bottom order.
    std::vector<gui::ISelectable*> activeOrder() const {
        std::vector<gui::ISelectable*> out;
        for (const auto& e : controller->activeOrdered()) out.push_back(e.element);
        return out;
    }
};

TEST_F(GuiLinkerTest, RowAppendedOutOfOrderLinksLeftAndRightOnly) {
    auto a = box(0, 0), b = box(30, 0), c = box(60, 0);
    // The row is appended out of order, yet the left and right links follow the x positions.
    link({c, a, b});
    EXPECT_EQ(of(a->right), b.get());
    EXPECT_EQ(of(b->left), a.get());
    EXPECT_EQ(of(b->right), c.get());
    EXPECT_EQ(of(c->left), b.get());
    EXPECT_EQ(of(a->left), nullptr);
    EXPECT_EQ(of(c->right), nullptr);
    for (const auto& x : {a, b, c}) {
        EXPECT_EQ(of(x->up), nullptr);
        EXPECT_EQ(of(x->down), nullptr);
    }
    // Equal tops keep the order of appending, which is the activation order.
    EXPECT_EQ(activeOrder(), (std::vector<gui::ISelectable*>{c.get(), a.get(), b.get()}));
}

TEST_F(GuiLinkerTest, NearestByEdgeMidpointsAndTiesGoToTheFirstAppended) {
    auto a = box(20, 0);
    // a's bottom midpoint is (30,10); the top midpoints (10,30) and (50,30) are each 20 across and
    // 20 down, sqrt(800) ≈ 28.3.
    auto left = box(0, 30), right = box(40, 30);   // both 28.3 from a's bottom midpoint
    auto far = box(20, 80);
    link({a, right, left, far});
    EXPECT_EQ(of(a->down), right.get());
    EXPECT_EQ(of(left->up), a.get());
    // far's top midpoint (30,80) lies 20 across and 40 down from both bottom midpoints (10,40) and
    // (50,40), about 44.7 each; right was appended before left.
    EXPECT_EQ(of(far->up), right.get()) << "equal distances: the first in sorted order";
}

TEST_F(GuiLinkerTest, DiagonalCandidateIsBothVerticalAndHorizontalNeighbour) {
    // b lies wholly below a (y 20 ≥ 10) and wholly right of it (x 30 ≥ 20), so it qualifies for
    // both directions.
    auto a = box(0, 0), b = box(30, 20);
    link({a, b});
    EXPECT_EQ(of(a->down), b.get());
    EXPECT_EQ(of(a->right), b.get());
    EXPECT_EQ(of(b->up), a.get());
    EXPECT_EQ(of(b->left), a.get());
}

TEST_F(GuiLinkerTest, OverlappingElementsNeverLink) {
    // Both spans 0..20 and 10..30 overlap on each axis, so neither box lies past a facing edge of
    // the other.
    auto a = box(0, 0, 20, 20), b = box(10, 10, 20, 20);
    link({a, b});
    for (const auto& x : {a, b})
        for (const auto* l : {&x->up, &x->down, &x->left, &x->right}) EXPECT_EQ(of(*l), nullptr);
}

TEST_F(GuiLinkerTest, LinkFlagsDecideWhoGetsAndWhoGivesLinks) {
    // A back button (linkTo false) gets neighbours but is nobody's neighbour.
    auto top = box(0, 0), back = box(0, 30);
    link({top, back});
    back->linkTo = false;
    // The second pass does not recompute top->down, which shows the old link is not cleared first.
    link({top, back});
    EXPECT_EQ(of(back->up), top.get());
    EXPECT_EQ(of(top->down), back.get()) << "a link from an earlier pass stays when nothing replaces it";

    auto a = box(0, 0), b = box(0, 30), hidden = box(0, 60);
    b->linkFrom = false;
    hidden->linkable = false;
    auto preset = box(200, 100);
    // A link set by hand before linking, to a box that is not in the list.
    b->up = preset;
    link({a, b, hidden});
    EXPECT_EQ(of(a->down), b.get()) << "linkFrom false can still be a neighbour";
    EXPECT_EQ(of(b->up), preset.get()) << "and keeps its own links";
    EXPECT_EQ(of(hidden->up), nullptr) << "not linkable: no links of its own";
    EXPECT_EQ(of(b->down), nullptr);
    // The flags only affect linking; both boxes still become active.
    EXPECT_TRUE(GuiController::isActive(b.get()));
    EXPECT_TRUE(GuiController::isActive(hidden.get()));

    auto row = box(0, 0), onlyVertical = box(30, 0), under = box(30, 30);
    // It gets no horizontal links of its own, but others may still link horizontally to it.
    onlyVertical->linkHorizontal = false;
    link({row, onlyVertical, under});
    EXPECT_EQ(of(onlyVertical->left), nullptr);
    EXPECT_EQ(of(onlyVertical->down), under.get());
    EXPECT_EQ(of(row->right), onlyVertical.get());
}

TEST_F(GuiLinkerTest, SortTreatsTopsLessThanAPixelApartAsEqualAndStaysStable) {
    // 0 ~ 0.6 ~ 1.2 but 0 < 1.2: the order is not a strict weak order; the sort must cope.
    auto a = box(0, 1.2), b = box(30, 0.6), c = box(60, 0), d = box(90, 40);
    link({d, a, b, c});
    const auto order = activeOrder();
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order.back(), d.get());
    // 1.2 − 0 is at least one pixel, so a sorts after c.
    EXPECT_EQ(GuiLinker::sort(*a, *c), 1);
    // 0.6 − 0 is under a pixel: equal.
    EXPECT_EQ(GuiLinker::sort(*b, *c), 0);
    EXPECT_EQ(GuiLinker::sort(*c, *a), -1);
    EXPECT_FALSE(GuiLinker::buttons.has_value());
}

TEST_F(GuiLinkerTest, BeginClearsAndBeginLayerPushes) {
    auto a = box(0, 0);
    link({a});
    // Pushes a layer over the active set of a instead of clearing it.
    GuiLinker::beginLayer();
    GuiLinker::end();
    EXPECT_TRUE(controller->activeOrdered().empty()) << "an empty popup layer";
    EXPECT_EQ(controller->layers.size(), 1u);
    controller->removeLayer();
    EXPECT_TRUE(GuiController::isActive(a.get()));
    // Unlike `beginLayer`, `begin` empties the active set at once.
    GuiLinker::begin();
    EXPECT_TRUE(controller->activeOrdered().empty());
    GuiLinker::end();
}

}  // namespace
}  // namespace guitest
