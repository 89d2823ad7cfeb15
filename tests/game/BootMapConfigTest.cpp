// The world-map configuration steps: "Map config", "Music", "UI themes" and "Map data".

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/Boot.hpp"
#include "game/NativePreloader.hpp"
#include "game/Progress.hpp"
#include "game/render/ExtSprite.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/scenes/ArtefactInfo.hpp"
#include "game/scenes/MapEntry.hpp"
#include "game/scenes/MapMenu.hpp"
#include "game/scenes/MapNode.hpp"
#include "game/MapStepFixture.hpp"
#include "game/utils/AtlasFixture.hpp"
#include "game/utils/ImageUtil.hpp"
#include "game/utils/SoundUtil.hpp"
#include "platform/core/DynamicObject.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/TextTools.hpp"
#include "platform/core/WorkerThread.hpp"

namespace {

using platform::core::Value;
using scenes::MapMenu;
using scenes::MapNode;

/// An atlas of the white picture, a 7 x 9 room mark, a 5 x 5 visited mark, an artefact of
/// 10 x 12 with a 6 x 4 silhouette, and a preview GIF.
class MapConfigSteps : public mapsteptest::MapStepTest {
protected:
    // Loads the atlas, initialises ImageUtil before the two stamp lookups that read it, and
    // registers a "gem" artefact whose silhouette and picture are those stamps. Map entries naming
    // "gem" resolve through this record, and no other artefact name is registered.
    void SetUp() override {
        MapStepTest::SetUp();
        putSheet("sheet.png", 64, 64);
        // The 7 x 9 room mark and the 6 x 4 silhouette are the sizes that the placement sums in
        // the mark test rely on; the preview GIF has two frames.
        putAtlas(R"({"sources": ["sheet.png"], "images": [
            {"id": "assets/gui/white.png", "frames": [{"x": 0, "y": 0, "w": 1, "h": 1, "atlas": 0}]},
            {"id": "assets/gui/map/node.png", "frames": [{"x": 1, "y": 0, "w": 7, "h": 9, "atlas": 0}]},
            {"id": "assets/gui/map/node_visited.png", "frames": [{"x": 8, "y": 0, "w": 5, "h": 5, "atlas": 0}]},
            {"id": "a/gem.png", "frames": [{"x": 13, "y": 0, "w": 10, "h": 12, "atlas": 0}]},
            {"id": "a/gem_shadow.png", "frames": [{"x": 23, "y": 0, "w": 6, "h": 4, "atlas": 0}]},
            {"id": "a/preview.gif", "frames": [{"x": 30, "y": 0, "w": 4, "h": 4, "atlas": 0, "delay": 100},
                                               {"x": 34, "y": 0, "w": 4, "h": 4, "atlas": 0, "delay": 100}]}]})");
        utils::ImageUtil::init();
        auto gem = std::make_shared<scenes::ArtefactInfo>("gem");
        gem->shadow = utils::ImageUtil::stamp("a/gem_shadow.png");
        gem->display = utils::ImageUtil::stamp("a/gem.png");
        Progress::artefacts.set("gem", Value(gem));
    }

    /// Reads the configuration text and lays the rooms out.
    void layOut(const std::string& json) {
        // bootInitialMap reads the text into Boot::mapConfig and must come before bootMaps, which
        // fills Boot::nodes, MapMenu::index and the page regions from it. The case loops rely on
        // each call replacing what the previous layout left.
        assets->put("assets/map.json", json);
        Boot::bootInitialMap();
        Boot::bootMaps();
    }

    // The tests compare the result with nullptr before using it.
    static std::shared_ptr<MapNode> room(const std::string& name) { return MapMenu::index.get(name).as<MapNode>(); }

    // Returns the message of the platform Error that the step throws, or "no error" when it
    // returns, so a missing error shows as a text mismatch. Other exception types are not caught
    // and fail the test.
    static std::string errorOf(const std::function<void()>& run) {
        try {
            run();
        } catch (const platform::core::Error& e) {
            return e.what();
        }
        return "no error";
    }
};

// Both ends lose spaces, tabs, carriage returns, line feeds, vertical tabs and form feeds, but
// inside the text only runs of plain spaces fold. In "a \t  b" the space before the tab stays and
// the two after it become one.
TEST(BootTrim, TrimsTheEndsAndFoldsRunsOfSpaces) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"  a   b  ", "a b"},
        {"\t\r\n a b \n\x0b\x0c", "a b"},
        {"a\t\tb", "a\t\tb"},           // tabs inside stay
        {"a \t  b", "a \t b"},           // only spaces fold
        {"a\n   b\n\n c", "a\n b\n\n c"}, // line breaks stay; the spaces after them fold
        {"", ""},
        {"     ", ""},
        {"abc", "abc"},
    };
    for (const auto& [text, trimmed] : cases) EXPECT_EQ(Boot::trim(text), trimmed) << "[" << text << "]";
}

// The expected places imply pages of five columns by three rows. A sixth column moves to the next
// page column with x back at 0, and a fourth row moves to the next page row with y back at 0. A
// "|" takes no column, and each further text starts on the row after the last one used. In "a b c
// d e f g", f is column 5, so it gets px 1, x 0.
TEST_F(MapConfigSteps, LaysTheRoomsOutOnThePages) {
    struct Place {
        std::string name;
        // px and py pick the page, and x and y the cell inside it. index counts placed rooms only,
        // from 1, in entry order.
        int px, py, x, y, index;
    };
    struct Case {
        std::string label;
        std::string pages;                 // the "pages" list as tolerant JSON
        std::vector<std::string> tags;     // "n" of each "maps" entry; the name is the tag in lower case
        std::vector<Place> placed;
        std::vector<std::string> absent;   // names of entries that make no room
    };
    const std::vector<Case> cases = {
        {"a bar takes no column and a second text continues the rows",
         R"(["a b | c d e", "g h"])",
         {"a", "b", "c", "d", "e", "g", "h"},
         {{"a", 0, 0, 0, 0, 1},
          {"b", 0, 0, 1, 0, 2},
          {"c", 0, 0, 2, 0, 3},
          {"d", 0, 0, 3, 0, 4},
          {"e", 0, 0, 4, 0, 5},
          {"g", 0, 0, 0, 1, 6},
          {"h", 0, 0, 1, 1, 7}},
         {}},
        {"the sixth column starts the next page column, the fourth row the next page row",
         R"(["a b c d e f g", "x", "y", "z"])",
         {"f", "g", "z", "y"},
         {{"f", 1, 0, 0, 0, 1}, {"g", 1, 0, 1, 0, 2}, {"z", 0, 1, 0, 0, 3}, {"y", 0, 0, 0, 2, 4}},
         {}},
        {"rows of one text, a bar between the pages",
         R"(["a b | c d e f g h\n i"])",
         {"a", "e", "f", "h", "i"},
         {{"a", 0, 0, 0, 0, 1}, {"e", 0, 0, 4, 0, 2}, {"f", 1, 0, 0, 0, 3}, {"h", 1, 0, 2, 0, 4}, {"i", 0, 0, 0, 1, 5}},
         {}},
        {"an empty line inside a text takes a row; empty lines at its ends do not",
         R"(["a\n\nb", "\n\nc\n\n", "d"])",
         {"a", "b", "c", "d"},
         {{"a", 0, 0, 0, 0, 1}, {"b", 0, 0, 0, 2, 2}, {"c", 0, 1, 0, 0, 3}, {"d", 0, 1, 0, 1, 4}},
         {}},
        {"tags match whatever their case in the layout and in the entry",
         R"(["Alpha beta GAMMA"])",
         {"ALPHA", "Beta", "gamma"},
         {{"alpha", 0, 0, 0, 0, 1}, {"beta", 0, 0, 1, 0, 2}, {"gamma", 0, 0, 2, 0, 3}},
         {}},
        {"entries not in the layout are skipped and take no number",
         R"(["y z"])",
         {"x", "y", "w", "z"},
         {{"y", 0, 0, 0, 0, 1}, {"z", 0, 0, 1, 0, 2}},
         {"x", "w"}},
        {"runs of spaces separate once, a tab does not separate, a carriage return is trimmed",
         R"(["a    b\tc d\r\ne"])",
         {"a", "b\tc", "d", "e"},
         {{"a", 0, 0, 0, 0, 1}, {"b\tc", 0, 0, 1, 0, 2}, {"d", 0, 0, 2, 0, 3}, {"e", 0, 0, 0, 1, 4}},
         {}},
        {"a tag used twice keeps its last place",
         R"(["a b a"])",
         {"a"},
         {{"a", 0, 0, 2, 0, 1}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::string maps;
        for (const auto& tag : c.tags) {
            // Each tag becomes {n: "<tag>", name: "<tag in lower case>"}, with a tab escaped so
            // that "b\tc" survives the quoted text. "ALPHA" gives the name "alpha", which is why
            // places are listed by lower-case name.
            maps += "{n: \"" + platform::core::TextTools::replace(tag, "\t", "\\t") + "\", name: \"" +
                    platform::core::TextTools::replace(platform::core::TextTools::toLowerAscii(tag), "\t", "\\t") +
                    "\"}\n";
        }
        // areas is always given because the step rejects a configuration without it.
        layOut("{pages: " + c.pages + ", maps: [" + maps + "], areas: []}");

        // Both tables hold only placed rooms, so skipped entries such as "x" and "w" must not
        // raise either count.
        ASSERT_EQ(Boot::nodes.size(), c.placed.size());
        ASSERT_EQ(MapMenu::index.size(), c.placed.size());
        for (std::size_t i = 0; i < c.placed.size(); ++i) {
            const Place& p = c.placed[i];
            SCOPED_TRACE(p.name);
            const auto node = room(p.name);
            ASSERT_NE(node, nullptr);
            // The place list is in entry order, so its i-th item must be the i-th node.
            EXPECT_EQ(Boot::nodes[i], node) << "rooms keep the order of the entries";
            EXPECT_EQ(node->name, p.name);
            EXPECT_EQ(node->px, p.px);
            EXPECT_EQ(node->py, p.py);
            EXPECT_EQ(node->x, p.x);
            EXPECT_EQ(node->y, p.y);
            EXPECT_EQ(node->index, p.index);
            EXPECT_FALSE(node->visited);
            EXPECT_EQ(MapMenu::mapAt(p.px, p.py, p.x, p.y), node);
        }
        for (const auto& name : c.absent) EXPECT_FALSE(MapMenu::index.has(name)) << name;
        // Every "n" is written back in lower case, placed or not.
        const Value entries = Boot::mapConfig.get("maps");
        for (std::size_t i = 0; i < c.tags.size(); ++i)
            EXPECT_EQ(entries[i].get("n").asText(), platform::core::TextTools::toLowerAscii(c.tags[i]));
    }
}

// "-" tokens are tags with no entry and only take columns. a is column 0, b is column 5 (page
// column 1), c is column 15 (page column 3), and d, on the fourth row, falls on page row 1. Names
// are read as areas[py][px], so "Nowhere" and "Beyond" fall on page columns with no room and go
// unused.
TEST_F(MapConfigSteps, PagesTakeTheirAreaNamesByPageRowThenColumn) {
    layOut(R"({pages: ["a - - - - b - - - - - - - - - c", "-", "-", "d"],
               maps: [{n: a, name: a}, {n: b, name: b}, {n: c, name: c}, {n: d, name: d}],
               areas: [["North", "East", "Nowhere", "Far east", "Beyond"], ["South"]]})");
    // Pages (0, 0), (1, 0), (3, 0) and (0, 1) hold rooms; (2, 0) and the fifth name's page do not.
    const auto nameOf = [](int px, int py) {
        // regions maps a page column to an IntKeyMap of page rows holding MapEntry pages. A column
        // with no room has no map, which the lambda reports as text.
        const auto pages = MapMenu::regions.get(px).as<platform::core::IntKeyMap>();
        if (!pages) return std::string("<no page column>");
        const auto page = pages->get(py).as<scenes::MapEntry>();
        return page ? page->name : std::string("<no page>");
    };
    EXPECT_EQ(nameOf(0, 0), "North");
    EXPECT_EQ(nameOf(1, 0), "East");
    EXPECT_EQ(nameOf(2, 0), "<no page column>");
    EXPECT_EQ(nameOf(3, 0), "Far east");
    EXPECT_EQ(nameOf(0, 1), "South");
    EXPECT_EQ(MapMenu::regions.size(), 3u);

    // With no area names, the page made for room a gets the empty name instead of keeping "North"
    // from the layout before.
    layOut(R"({pages: ["a"], maps: [{n: a, name: a}], areas: []})");
    EXPECT_EQ(nameOf(0, 0), "") << "an unnamed page keeps the empty name";
}

// plain and gem sit on row 1 of page (0, 0), at x 2 and x 3. Each expected coordinate is a
// centring offset plus a constant 95 or 49 plus 30 per cell. The offsets equal (15 - width) / 2
// and (15 - height) / 2, so the 7 x 9 mark gives 4 and 3 and the 6 x 4 silhouette gives 4.5 and
// 5.5.
TEST_F(MapConfigSteps, MarksArePlacedInTheRoomsCellAndArtefactRoomsShowTheArtefact) {
    layOut(R"({pages: ["- - -", "- - plain gem"],
               maps: [{n: plain, name: plain}, {n: gem, name: gem, artefact: gem}], areas: []})");
    const auto plain = room("plain");
    const auto gem = room("gem");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(gem, nullptr);

    // plain: cell (2, 1), a 7 x 9 mark; the visited mark (5 x 5) takes the same place.
    EXPECT_FALSE(plain->artefact);
    EXPECT_EQ(plain->node->width, 7);
    EXPECT_EQ(plain->nodeVisited->width, 5);
    EXPECT_DOUBLE_EQ(plain->node->x, 4 + 95 + 60);
    EXPECT_DOUBLE_EQ(plain->node->y, 3 + 49 + 30);
    // The 5 x 5 visited mark reuses the unvisited mark's position rather than being centred on its
    // own size.
    EXPECT_DOUBLE_EQ(plain->nodeVisited->x, plain->node->x);
    EXPECT_DOUBLE_EQ(plain->nodeVisited->y, plain->node->y);

    // gem: cell (3, 1), copies of the silhouette (6 x 4) and of the picture (10 x 12).
    const auto record = Progress::artefacts.get("gem").as<scenes::ArtefactInfo>();
    EXPECT_TRUE(gem->artefact);
    // For an artefact room the unvisited mark shows the record's silhouette and the visited mark
    // its picture, compared by atlas region.
    EXPECT_EQ(gem->node->_region, record->shadow->_region);
    EXPECT_EQ(gem->nodeVisited->_region, record->display->_region);
    EXPECT_NE(gem->node, record->shadow) << "a copy, not the record's own picture";
    EXPECT_DOUBLE_EQ(gem->node->x, 4.5 + 95 + 90);
    EXPECT_DOUBLE_EQ(gem->node->y, 5.5 + 49 + 30);
    EXPECT_DOUBLE_EQ(gem->nodeVisited->x, gem->node->x);
    EXPECT_DOUBLE_EQ(gem->nodeVisited->y, gem->node->y);
    // Placing the room's copy must leave the record's own silhouette at x 0.
    EXPECT_DOUBLE_EQ(record->shadow->x, 0) << "the record's picture stays where it was";
}

// The preview name gains ".gif" and its first frame is compared. An unknown name such as "a/none"
// leaves no preview instead of raising an error, and a room without ambient keeps nullopt.
TEST_F(MapConfigSteps, PreviewAndAmbientAreOptional) {
    layOut(R"({pages: ["a b c"],
               maps: [{n: a, name: a, preview: "a/preview", ambient: cave},
                      {n: b, name: b, preview: "a/none"},
                      {n: c, name: c}], areas: []})");
    ASSERT_NE(room("a")->preview, nullptr);
    EXPECT_EQ(room("a")->preview->_region, utils::ImageUtil::frames("a/preview.gif")->front()->region);
    EXPECT_EQ(room("a")->ambient, std::optional<std::string>("cave"));
    EXPECT_EQ(room("b")->preview, nullptr);
    EXPECT_EQ(room("b")->ambient, std::nullopt);
    EXPECT_EQ(room("c")->preview, nullptr);
}

// Boot::nodes keeps all three entries, but the name "same" points to the second and cell (0, 0) to
// the third, which reuses tag a. The first room is reachable by neither name nor cell.
TEST_F(MapConfigSteps, ALaterRoomTakesTheNameAndTheCellOfAnEarlierOne) {
    layOut(R"({pages: ["a b"],
               maps: [{n: a, name: same}, {n: b, name: same}, {n: a, name: other}], areas: []})");
    ASSERT_EQ(Boot::nodes.size(), 3u);
    EXPECT_EQ(room("same"), Boot::nodes[1]);
    EXPECT_EQ(MapMenu::mapAt(0, 0, 0, 0), Boot::nodes[2]);
    EXPECT_EQ(MapMenu::mapAt(0, 0, 1, 0), Boot::nodes[1]);
}

// Only "gem" is in Progress::artefacts. The message gives the entry's position in "maps" and, in
// brackets, its room name.
TEST_F(MapConfigSteps, AnUnknownArtefactIsAConfigurationError) {
    const std::string error = errorOf([this] {
        layOut(R"({pages: ["a b"], maps: [{n: a, name: first}, {n: b, name: station, artefact: crate}], areas: []})");
    });
    EXPECT_EQ(error, "assets/map.json, \"maps\" entry 1 (station): the artefact \"crate\" is not in the artefact table");
}

// An entry's message carries the room name in brackets only for checks made after "name" is read,
// as for "artefact".
TEST_F(MapConfigSteps, MalformedConfigurationsNameTheFileAndTheEntry) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"[1, 2]", "assets/map.json: the world-map configuration must be an object"},
        {"{maps: [], areas: []}", "assets/map.json: \"pages\" must be a list"},
        {"{pages: [], areas: []}", "assets/map.json: \"maps\" must be a list"},
        {"{pages: [], maps: []}", "assets/map.json: \"areas\" must be a list"},
        {"{pages: \"a\", maps: [], areas: []}", "assets/map.json: \"pages\" must be a list"},
        {"{pages: [\"a\"], maps: {}, areas: []}", "assets/map.json: \"maps\" must be a list"},
        {"{pages: [\"a\", 3], maps: [], areas: []}", "assets/map.json, \"pages\" entry 1: a page must be a text"},
        {"{pages: [\"a\"], maps: [[]], areas: []}", "assets/map.json, \"maps\" entry 0: a room must be an object"},
        {"{pages: [\"a\"], maps: [{name: a}], areas: []}", "assets/map.json, \"maps\" entry 0: \"n\" must be a text"},
        {"{pages: [\"a\"], maps: [{n: 3, name: a}], areas: []}", "assets/map.json, \"maps\" entry 0: \"n\" must be a text"},
        {"{pages: [\"a\"], maps: [{n: a}], areas: []}", "assets/map.json, \"maps\" entry 0: \"name\" must be a text"},
        {"{pages: [\"a\"], maps: [{n: a, name: a, artefact: [gem]}], areas: []}",
         "assets/map.json, \"maps\" entry 0 (a): \"artefact\" must be a text"},
        {"{pages: [\"a\"], maps: [], areas: [\"North\"]}",
         "assets/map.json, \"areas\" entry 0: a row of area names must be a list"},
        {"{pages: [\"a\"], maps: [{n: a, name: a}], areas: [[\"North\", 2]]}",
         "assets/map.json, \"areas\" entry 0, item 1: an area name must be a text"},
        {"{pages: [\"a\"], maps: [", "assets/map.json: "},
    };
    for (const auto& [json, expected] : cases) {
        const std::string error = errorOf([&] { layOut(json); });
        // rfind(expected, 0) == 0 tests for a prefix, so for the cut-off text only the file-name
        // part of the parser's message is fixed.
        EXPECT_EQ(error.rfind(expected, 0), 0u) << json << "\n  gave: " << error;
    }
}

// Both members are optional but must be objects when present. In the music case bootMusic throws
// before bootUIThemes runs; in the ui case bootMusic finds no music member and passes.
TEST_F(MapConfigSteps, MusicAndThemesMustBeObjectsWhenGiven) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{music: [\"a.ogg\"]}", "assets/map.json: \"music\" must be an object"},
        {"{ui: \"themes\"}", "assets/map.json: \"ui\" must be an object"},
    };
    for (const auto& [json, expected] : cases) {
        assets->put("assets/map.json", json);
        Boot::bootInitialMap();
        const std::string error = errorOf([] {
            Boot::bootMusic();
            Boot::bootUIThemes();
        });
        EXPECT_EQ(error, expected) << json;
    }
}

TEST_F(MapConfigSteps, ThemesReplaceTheTableAndAMissingMemberGivesNone) {
    // The stale key must be gone afterwards, so the step replaces the table rather than adding to
    // it.
    MapMenu::uiPath.set("stale", Value("x"));
    assets->put("assets/map.json", "{ui: {cave: \"assets/gui/cave\", sky: \"assets/gui/sky\", odd: 3}}");
    Boot::bootInitialMap();
    Boot::bootUIThemes();
    // Keys keep the file order, and the number 3 is kept as the text "3".
    EXPECT_EQ(MapMenu::uiPath.keys(), (std::vector<std::string>{"cave", "sky", "odd"}));
    EXPECT_EQ(MapMenu::uiPath.get("sky").asText(), "assets/gui/sky");
    EXPECT_EQ(MapMenu::uiPath.get("odd").asText(), "3");

    assets->put("assets/map.json", "{}");
    Boot::bootInitialMap();
    Boot::bootUIThemes();
    EXPECT_EQ(MapMenu::uiPath.size(), 0u);
}

/// Music entries reach the list, each followed by a sub-progress report to the preloader.
TEST_F(MapConfigSteps, MusicFillsTheListAndReportsEachEntry) {
    // Drains messages already queued, so the list read below holds only what bootMusic sends.
    while (!platform::core::WorkerThread::readMessage(false).isNull()) {
    }
    auto preloader = std::make_shared<NativePreloader>();
    // With the current thread as the main thread, the reports reach this thread's queue. 17 and 12
    // come back as total and current in each report.
    preloader->mainThread = platform::core::WorkerThread::current();
    preloader->bootLoopTotal = 17;
    preloader->bootLoopPercent = 12;
    NativePreloader::instance = preloader;

    assets->put("assets/map.json", "{music: {sky: \"assets/music/sky.ogg\", cave: \"assets/music/cave.ogg\"}}");
    Boot::bootInitialMap();
    Boot::bootMusic();
    EXPECT_EQ(utils::SoundUtil::musicList.keys(), (std::vector<std::string>{"sky", "cave"}));
    EXPECT_EQ(utils::SoundUtil::musicList.get("cave").asText(), "assets/music/cave.ogg");

    std::vector<std::string> messages;
    for (Value m = platform::core::WorkerThread::readMessage(false); !m.isNull();
         m = platform::core::WorkerThread::readMessage(false)) {
        // Text messages are labels; the others are reports, written as
        // total/current/subCurr/subTotal.
        messages.push_back(m.isText() ? m.asText()
                                      : m.get("total").toText() + "/" + m.get("current").toText() + "/" +
                                            m.get("subCurr").toText() + "/" + m.get("subTotal").toText());
    }
    // Each label "Music i:2" is followed by a report with subCurr i and subTotal 2.
    EXPECT_EQ(messages, (std::vector<std::string>{"Music 1:2", "17/12/1/2", "Music 2:2", "17/12/2/2"}));

    // Without a music member nothing is reported.
    assets->put("assets/map.json", "{}");
    Boot::bootInitialMap();
    Boot::bootMusic();
    EXPECT_TRUE(platform::core::WorkerThread::readMessage(false).isNull());
}

}  // namespace
