// The room graph's tables: filing rooms (Boot::insert), finding them by cell (MapMenu::mapAt)
// and crossing a link (MapMenu::fromLink).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/Boot.hpp"
#include "game/scenes/MapEntry.hpp"
#include "game/scenes/MapLink.hpp"
#include "game/scenes/MapMenu.hpp"
#include "game/scenes/MapNode.hpp"
#include "platform/core/ClassRegistry.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/FieldAccess.hpp"

namespace {

using scenes::MapEntry;
using scenes::MapLink;
using scenes::MapMenu;
using scenes::MapNode;

// Makes a room with the given name on page (px, py) at cell (x, y). All its other constructor
// arguments are zero, null, empty or false.
std::shared_ptr<MapNode> roomAt(const std::string& name, int px, int py, int x, int y) {
    return std::make_shared<MapNode>(name, 0, nullptr, std::nullopt, nullptr, nullptr, false, px, py, x, y);
}

class RoomGraph : public ::testing::Test {
protected:
    // index and regions are static tables, so they are cleared before and after each test to keep
    // filings from carrying over.
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear() {
        MapMenu::index.clear();
        MapMenu::regions.clear();
    }
};

TEST_F(RoomGraph, InsertFilesTheRoomByNameAndByCell) {
    const auto a = roomAt("a", 0, 0, 4, 2);
    const auto b = roomAt("b", 2, 1, 0, 0);
    Boot::insert(a);
    Boot::insert(b);
    EXPECT_EQ(MapMenu::index.keys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(MapMenu::mapAt(0, 0, 4, 2), a);
    EXPECT_EQ(MapMenu::mapAt(2, 1, 0, 0), b);

    // The page is made once, with every other cell empty and no area name.
    const auto page = MapMenu::regions.get(2).as<platform::core::IntKeyMap>()->get(1).as<MapEntry>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->name, "");
    // The grid is indexed column first: 5 columns of 3 cells each, which matches the 5 × 3 page
    // that InsertRefusesACellOffThePage checks.
    ASSERT_EQ(page->grid.size(), 5u);
    int filled = 0;
    for (const auto& column : page->grid) {
        ASSERT_EQ(column.size(), 3u);
        for (const auto& cell : column) filled += cell != nullptr;
    }
    EXPECT_EQ(filled, 1);

    // A later room replaces an earlier one by name and in its cell; the earlier one's other
    // filing stays.
    const auto c = roomAt("a", 2, 1, 0, 0);
    // c takes a's name and b's cell. It replaces a under "a" and b in that cell, but a's own cell
    // (0, 0, 4, 2) still holds a, and the page object is reused.
    Boot::insert(c);
    EXPECT_EQ(MapMenu::index.get("a").as<MapNode>(), c);
    EXPECT_EQ(MapMenu::mapAt(2, 1, 0, 0), c);
    EXPECT_EQ(MapMenu::mapAt(0, 0, 4, 2), a);
    EXPECT_EQ(MapMenu::regions.get(2).as<platform::core::IntKeyMap>()->get(1).as<MapEntry>(), page);
}

TEST_F(RoomGraph, MapAtFindsNothingOutsideThePlacedRooms) {
    Boot::insert(roomAt("a", 1, 1, 2, 1));
    const struct {
        int px, py, x, y;
    } empty[] = {{1, 1, 2, 0}, {0, 1, 2, 1}, {1, 0, 2, 1}, {1, 2, 2, 1}, {-1, 1, 2, 1}, {1, 1, 5, 1}, {1, 1, 2, 3},
                 {1, 1, -1, 1}};
    for (const auto& p : empty)
        EXPECT_EQ(MapMenu::mapAt(p.px, p.py, p.x, p.y), nullptr) << p.px << " " << p.py << " " << p.x << " " << p.y;
    EXPECT_NE(MapMenu::mapAt(1, 1, 2, 1), nullptr);
}

TEST_F(RoomGraph, InsertRefusesACellOffThePage) {
    // x 5 and y 3 are one past the 5 × 3 page, and −1 is before it. The index staying empty shows
    // that a refused room is filed by neither name nor cell.
    for (auto [x, y] : {std::pair{5, 0}, {0, 3}, {-1, 0}}) {
        EXPECT_THROW(Boot::insert(roomAt("a", 0, 0, x, y)), platform::core::Error) << x << ", " << y;
    }
    EXPECT_EQ(MapMenu::index.size(), 0u);
}

TEST_F(RoomGraph, FromLinkGivesTheOtherEnd) {
    const auto a = roomAt("a", 0, 0, 0, 0);
    const auto b = roomAt("b", 0, 0, 1, 0);
    const auto stranger = roomAt("a", 0, 0, 2, 0);  // the same name, another room
    const MapLink link(a, b, nullptr);
    // fromLink gives the right end only for the very object at the left end. Any other room,
    // including stranger with the same name "a", gets the left end.
    EXPECT_EQ(MapMenu::fromLink(a, link), b);
    EXPECT_EQ(MapMenu::fromLink(b, link), a);
    EXPECT_EQ(MapMenu::fromLink(stranger, link), a) << "only the very room counts as the link's left end";
    EXPECT_FALSE(link.visited);
}

// The link holds its rooms weakly. Once a and b go out of scope, a expires even though a->right
// still refers to the link, and get_left then yields null.
TEST_F(RoomGraph, LinksDoNotKeepTheirRoomsAlive) {
    std::weak_ptr<MapNode> gone;
    std::shared_ptr<MapLink> link;
    {
        auto a = roomAt("a", 0, 0, 0, 0);
        auto b = roomAt("b", 0, 0, 1, 0);
        link = std::make_shared<MapLink>(a, b, nullptr);
        a->right = link;
        b->left = link;
        gone = a;
    }
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(link->get_left(), nullptr);
}

TEST_F(RoomGraph, RoomsAndLinksAreReachableByName) {
    const platform::core::Value args[] = {platform::core::Value("hall"), platform::core::Value(3)};
    // The registry builds a MapNode from its class name and the arguments name and index. Its
    // fields and its link's ends are then reached by name, and ambient reads as null until it is
    // set.
    const auto made = platform::core::ClassRegistry::create("scenes.MapNode", args);
    const auto node = std::dynamic_pointer_cast<MapNode>(made);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->name, "hall");
    EXPECT_EQ(node->index, 3);
    EXPECT_TRUE(platform::core::FieldAccess::get(platform::core::Value(made), "ambient").isNull());
    node->ambient = "cave";
    EXPECT_EQ(platform::core::FieldAccess::get(platform::core::Value(made), "ambient").asText(), "cave");

    auto other = roomAt("other", 0, 0, 1, 0);
    node->right = std::make_shared<MapLink>(node, other, nullptr);
    const platform::core::Value link = platform::core::FieldAccess::get(platform::core::Value(made), "right");
    EXPECT_EQ(platform::core::FieldAccess::get(link, "right").as<MapNode>(), other);
    EXPECT_EQ(platform::core::FieldAccess::get(link, "left").as<MapNode>(), node);
}

}  // namespace
