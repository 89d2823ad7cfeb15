// The room graph of the sample world, made by the boot steps from the built asset folder: the
// rooms on their world-map pages, and the links that the doors and edge ladders of the real room
// maps produce, with their pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "SampleAssetsTest.hpp"
#include "SampleWorldTables.hpp"
#include "game/Boot.hpp"
#include "game/Constants.hpp"
#include "game/DefaultAssetLibrary.hpp"
#include "game/Progress.hpp"
#include "game/render/ExtSprite.hpp"
#include "game/scenes/MapEntry.hpp"
#include "game/scenes/DiaryMenu.hpp"
#include "game/scenes/MapLink.hpp"
#include "game/scenes/MapMenu.hpp"
#include "game/scenes/MapNode.hpp"
#include "game/utils/ImageUtil.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/formats/TiledMap.hpp"

namespace fs = std::filesystem;
using scenes::MapLink;
using scenes::MapMenu;
using scenes::MapNode;

namespace {

class SampleWorldGraph : public SampleAssetsTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(openSampleAssets());
        Boot::bootGraphics();
        e2e::bootSampleWorldTables();
    }
    void TearDown() override {
        e2e::clearSampleWorldTables();
        SampleAssetsTest::TearDown();
    }
    static std::shared_ptr<MapNode> room(const std::string& name) { return MapMenu::index.get(name).as<MapNode>(); }
};

TEST_F(SampleWorldGraph, RoomsLieOnTheirPagesWithTheirMaps) {
    struct Place {
        const char* name;
        int index, px, py, x, y;
    };
    const Place places[] = {{"start", 1, 0, 0, 1, 1}, {"hall", 2, 0, 0, 2, 1},    {"tower", 3, 0, 0, 2, 0},
                            {"cellar", 4, 0, 0, 3, 1}, {"station", 5, 0, 0, 4, 1}, {"8", 6, 1, 0, 0, 1},
                            {"works", 7, 0, 0, 0, 1},  {"loft", 8, 0, 0, 0, 0},    {"yard", 9, 0, 0, 1, 0}};
    for (const auto& p : places) {
        SCOPED_TRACE(p.name);
        const auto node = room(p.name);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->index, p.index);
        EXPECT_EQ(node->px, p.px);
        EXPECT_EQ(node->py, p.py);
        EXPECT_EQ(node->x, p.x);
        EXPECT_EQ(node->y, p.y);
        EXPECT_EQ(MapMenu::mapAt(p.px, p.py, p.x, p.y), node);
        ASSERT_NE(node->tmx, nullptr) << "every room's map is read at boot";
        EXPECT_EQ(node->tmx->width, 16);
    }
    // Two pages hold rooms: (0, 0) with eight, (1, 0) with the room "8".
    EXPECT_EQ(MapMenu::mapAt(1, 0, 1, 1), nullptr);
    EXPECT_EQ(MapMenu::mapAt(0, 1, 0, 0), nullptr);
}

TEST_F(SampleWorldGraph, DoorsAndEdgeLaddersLinkTheRoomsWithTheirPictures) {
    struct Expect {
        const char* a;
        std::shared_ptr<MapLink> MapNode::*sideA;
        const char* b;
        std::shared_ptr<MapLink> MapNode::*sideB;
    };
    const Expect links[] = {
        {"start", &MapNode::right, "hall", &MapNode::left},
        {"hall", &MapNode::top, "tower", &MapNode::bottom},
        {"hall", &MapNode::right, "cellar", &MapNode::left},
        {"cellar", &MapNode::right, "station", &MapNode::left},
        {"station", &MapNode::right, "8", &MapNode::left},
        {"works", &MapNode::right, "start", &MapNode::left},
        {"loft", &MapNode::bottom, "works", &MapNode::top},
        {"loft", &MapNode::right, "yard", &MapNode::left},
    };
    for (const auto& l : links) {
        SCOPED_TRACE(std::string(l.a) + " - " + l.b);
        const auto a = room(l.a), b = room(l.b);
        const auto link = (*a).*l.sideA;
        ASSERT_NE(link, nullptr);
        EXPECT_EQ((*b).*l.sideB, link) << "both rooms hold the same link";
        EXPECT_EQ(MapMenu::fromLink(a, *link), b);
        EXPECT_EQ(MapMenu::fromLink(b, *link), a);
        EXPECT_FALSE(link->visited);
    }
    // Walls and the world's edge: no links there.
    EXPECT_EQ(room("works")->left, nullptr);
    EXPECT_EQ(room("yard")->right, nullptr);
    EXPECT_EQ(room("yard")->bottom, nullptr) << "no ladder down to the first room";
    EXPECT_EQ(room("tower")->left, nullptr);
    EXPECT_EQ(room("tower")->right, nullptr);
    EXPECT_EQ(room("8")->right, nullptr);

    const auto pictureIs = [](const std::shared_ptr<MapLink>& link, const char* picture, double x, double y) {
        ASSERT_NE(link->stamp, nullptr);
        EXPECT_EQ(link->stamp->_region, utils::ImageUtil::frames(picture)->front()->region) << picture;
        EXPECT_EQ(link->stamp->x, x) << picture;
        EXPECT_EQ(link->stamp->y, y) << picture;
    };
    // The room processed last of a door pair makes the link; its own cell places the picture.
    // Side by side on one page: the connector in the gap between the two cells.
    pictureIs(room("start")->right, "assets/gui/map/connection_h.png", 111 + 30 * 1, 55 + 30 * 1);
    // A ladder: made by the hall, the first of the two rooms in the list, from its top row.
    pictureIs(room("hall")->top, "assets/gui/map/connection_v.png", 101 + 30 * 2, 35 + 30 * 1);
    // Across pages: "8" comes after the station, so its left door makes a page arrow on its page.
    pictureIs(room("8")->left, "assets/gui/map/prev_page.png", 84, 52 + 30 * 1);
    EXPECT_EQ(room("8")->left->get_left(), room("8"));
}

}  // namespace
