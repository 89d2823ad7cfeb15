// The sample world's world-map configuration and object registry, read by the boot steps from
// the source folder: the nine rooms lie where the rooms' maps expect them, and doors and edge
// ladders placed as the rooms' maps place them give the links the world needs.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <mutex>
#include <string>
#include <vector>

#include "game/Boot.hpp"
#include "game/Constants.hpp"
#include "game/ObjectInitData.hpp"
#include "game/Progress.hpp"
#include "game/modules/interactive/NPC.hpp"
#include "game/modules/interactive/TextSign.hpp"
#include "game/modules/levelBridges/Door.hpp"
#include "game/modules/struct/PlayerWeapon.hpp"
#include "game/modules/levelBridges/WarpZone.hpp"
#include "game/render/ExtSprite.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/scenes/ArtefactInfo.hpp"
#include "game/scenes/MapEntry.hpp"
#include "game/scenes/MapLink.hpp"
#include "game/scenes/MapMenu.hpp"
#include "game/scenes/MapNode.hpp"
#include "game/MapStepFixture.hpp"
#include "game/utils/AtlasFixture.hpp"
#include "game/utils/ImageUtil.hpp"
#include "game/utils/SoundUtil.hpp"
#include "platform/core/FileAccess.hpp"
#include "platform/core/TextTools.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/core/ClassRegistry.hpp"
#include "platform/formats/RelaxedJson.hpp"
#include "platform/formats/TiledMap.hpp"
#include "platform/formats/TmxReader.hpp"

namespace {

using platform::core::TextTools;
using platform::core::Value;
using platform::formats::TiledLayer;
using platform::formats::TiledLayerKind;
using platform::formats::TiledMap;
using scenes::MapMenu;
using scenes::MapNode;

// The fixture puts the sample's map, artefact, object and tile configuration into the asset store
// under their "assets/" names. It also builds a 64 x 64 sheet whose atlas holds a 1 x 1 white
// frame at x 0, followed by eleven 3 x 3 frames for the pictures listed below.
class SampleWorldMap : public mapsteptest::MapStepTest {
protected:
    void SetUp() override {
        MapStepTest::SetUp();
        // Read from PM_SOURCE_DIR, so the tests check the sample's real files.
        for (const char* file : {"map.json", "artefacts.json", "objectConfig.json", "tileConfig.json"})
            assets->put(std::string("assets/") + file,
                        platform::core::FileAccess::readText(std::string(PM_SOURCE_DIR) + "/sample/assets/" + file));
        putSheet("sheet.png", 64, 64);
        std::string images = R"({"id": "assets/gui/white.png", "frames": [{"x": 0, "y": 0, "w": 1, "h": 1, "atlas": 0}]})";
        // Frames sit side by side from x 1, three pixels apart. node.png is at 1 and
        // node_visited.png at 4; the eleventh, page_down.png, is at 31 and ends at 34, inside the
        // 64-pixel sheet.
        int x = 1;
        for (const char* id : {"assets/gui/map/node.png", "assets/gui/map/node_visited.png", "assets/objects/crate.png",
                               "assets/objects/door.png",
                               "assets/player/idle.gif", "assets/gui/map/connection_h.png",
                               "assets/gui/map/connection_v.png", "assets/gui/map/prev_page.png",
                               "assets/gui/map/next_page.png", "assets/gui/map/page_up.png",
                               "assets/gui/map/page_down.png"}) {
            images += std::string(R"(, {"id": ")") + id + R"(", "frames": [{"x": )" + std::to_string(x) +
                      R"(, "y": 0, "w": 3, "h": 3, "atlas": 0}]})";
            x += 3;
        }
        putAtlas(R"({"sources": ["sheet.png"], "images": [)" + images + "]}");
        utils::ImageUtil::init();
        // Traces gathered from here on are checked by the registry test, which expects none.
        collectTraces();
    }

    /// The tables and configuration steps that come before "Global map" (music aside: it reports
    /// to a running boot loop). Every artefact of the artefact table gets a record of the crate
    /// picture.
    static void bootUpToTheRooms() {
        Boot::bootTiles();
        Boot::bootObjects();
        // Each entry's "type" becomes a record name, stored in Progress::artefacts under that name
        // before the initial-map and map steps run.
        const Value table = Constants::readConfig("assets/artefacts.json");
        for (std::size_t i = 0; i < table.size(); ++i) {
            auto record = std::make_shared<scenes::ArtefactInfo>(table[i].get("type").asText());
            record->shadow = utils::ImageUtil::stamp("assets/objects/crate.png");
            record->display = utils::ImageUtil::stamp("assets/objects/crate.png");
            Progress::artefacts.set(record->name, Value(record));
        }
        Boot::bootInitialMap();
        Boot::bootUIThemes();
        Boot::bootMaps();
    }

    // Looks a room up by name in the map menu's index, as the boot steps filled it.
    static std::shared_ptr<MapNode> room(const std::string& name) { return MapMenu::index.get(name).as<MapNode>(); }

};

TEST_F(SampleWorldMap, TheNineRoomsLieWhereTheWorldDesignPutsThem) {
    bootUpToTheRooms();
    // Per room: its index; px and py, where only "8" has px 1 and lies on another page than the
    // station; the cell x and y; whether it holds an artefact; and whether it has a preview.
    struct Place {
        const char* name;
        int index, px, py, x, y;
        bool artefact, preview;
    };
    const std::vector<Place> places = {
        {"start", 1, 0, 0, 1, 1, false, true},   {"hall", 2, 0, 0, 2, 1, false, true},
        {"tower", 3, 0, 0, 2, 0, false, false},  {"cellar", 4, 0, 0, 3, 1, false, false},
        {"station", 5, 0, 0, 4, 1, true, false}, {"8", 6, 1, 0, 0, 1, false, false},
        {"works", 7, 0, 0, 0, 1, false, false},  {"loft", 8, 0, 0, 0, 0, false, false},
        {"yard", 9, 0, 0, 1, 0, false, false},
    };
    // Boot::nodes must list exactly these nine rooms, in this table's order, which the loop
    // compares entry by entry.
    ASSERT_EQ(Boot::nodes.size(), places.size());
    for (std::size_t i = 0; i < places.size(); ++i) {
        const Place& p = places[i];
        SCOPED_TRACE(p.name);
        const auto node = room(p.name);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(Boot::nodes[i], node);
        EXPECT_EQ(node->index, p.index);
        EXPECT_EQ(node->px, p.px);
        EXPECT_EQ(node->py, p.py);
        EXPECT_EQ(node->x, p.x);
        EXPECT_EQ(node->y, p.y);
        EXPECT_EQ(node->artefact, p.artefact);
        EXPECT_EQ(node->preview != nullptr, p.preview);
        // Every room's ambient has an interface theme and a music entry.
        ASSERT_TRUE(node->ambient.has_value());
        EXPECT_TRUE(MapMenu::uiPath.has(*node->ambient));
        EXPECT_TRUE(Boot::mapConfig.get("music").has(*node->ambient));
    }
    // The tag written in capitals is matched and written back in lower case.
    bool capitals = false;
    const Value maps = Boot::mapConfig.get("maps");
    for (std::size_t i = 0; i < maps.size(); ++i) capitals |= maps[i].get("n").asText() == "cellar";
    EXPECT_TRUE(capitals);
    // The source file keeps the capitals, so the lower case seen above comes from the boot steps.
    EXPECT_NE(platform::core::FileAccess::readText(std::string(PM_SOURCE_DIR) + "/sample/assets/map.json").find("\"CELLAR\""),
              std::string::npos);

    // Region 0 opens with "Lowlands" and region 1 with "Far side", and the ambient themes number
    // two.
    EXPECT_EQ(MapMenu::regions.get(0).as<platform::core::IntKeyMap>()->get(0).as<scenes::MapEntry>()->name, "Lowlands");
    EXPECT_EQ(MapMenu::regions.get(1).as<platform::core::IntKeyMap>()->get(0).as<scenes::MapEntry>()->name, "Far side");
    EXPECT_EQ(MapMenu::uiPath.size(), 2u);
    // The entry room of the global configuration is one of them.
    EXPECT_NE(room("start"), nullptr);
}

// Only bootObjects runs here, so the registry checks do not depend on the room steps.
TEST_F(SampleWorldMap, TheObjectRegistryHoldsTheObjectsOfTheRooms) {
    Boot::bootObjects();
    // Entries are looked up at gid - 1024, so gid 1025 is entry 1. Column c of row r is gid 1024 +
    // c + 32 (r - 1); for example, 1057 is column 1 of row 2.
    const auto args = [](int gid) { return Constants::OBJECT_DATA.at(gid - 1024)->args; };
    const auto module = [](int gid) { return Constants::OBJECT_DATA.at(gid - 1024)->module; };
    // The player entry has no module, only the argument "player".
    EXPECT_EQ(module(1025), nullptr);
    EXPECT_EQ(args(1025), std::vector<Value>{Value("player")});
    EXPECT_EQ(module(1026)->name(), "modules.base.SolidModule");
    EXPECT_EQ(module(1027)->name(), "modules.base.GravityModule");
    EXPECT_EQ(module(1028)->name(), "modules.base.PushableModule");
    // Both door gids use the Door class and differ only in their direction argument: 1029 is Left
    // and 1030 is Right.
    EXPECT_EQ(module(1029), &modules::levelBridges::Door::staticClass());
    EXPECT_EQ(module(1030), &modules::levelBridges::Door::staticClass());
    EXPECT_EQ(args(1029), std::vector<Value>{platform::core::ValueConvert<utils::structs::Direction>::to(utils::structs::Direction::Left)});
    EXPECT_EQ(args(1030), std::vector<Value>{platform::core::ValueConvert<utils::structs::Direction>::to(utils::structs::Direction::Right)});
    EXPECT_EQ(module(1031)->name(), "modules.pickups.KeyModule");
    EXPECT_EQ(module(1032), &modules::interactive::TextSign::staticClass());
    // 1024 + 1 + 96 is 1121, column 1 of row 4; the NPC at 1126 is column 6 of the same row.
    EXPECT_EQ(module(1024 + 1 + 96), &modules::levelBridges::WarpZone::staticClass());
    EXPECT_EQ(module(1024 + 6 + 96), &modules::interactive::NPC::staticClass());
    // Row 2: the gates, gate buttons, lasers, hook targets, gravity pads, crates and the fence.
    EXPECT_EQ(module(1057)->name(), "modules.interactive.Gate");
    EXPECT_EQ(args(1058), (std::vector<Value>{platform::core::ValueConvert<utils::structs::Direction>::to(
                                                  utils::structs::Direction::Down),
                                              Value(true)}));
    EXPECT_EQ(module(1080)->name(), "modules.interactive.Fence");
    // Row 3: items, chests, diary areas, the six weapon slots, shop entries, pedestals, podiums,
    // the airship.
    EXPECT_EQ(module(1089)->name(), "modules.pickups.ItemModule");
    EXPECT_EQ(args(1096), (std::vector<Value>{platform::core::ValueConvert<modules::structs::PlayerWeapon>::to(
                                                  modules::structs::PlayerWeapon::RocketLauncher),
                                              Value(true)}));
    EXPECT_EQ(module(1100)->name(), "modules.interactive.SpriteSwitcher");
    EXPECT_EQ(module(1101)->name(), "modules.interactive.Airship");
    EXPECT_EQ(args(1101), std::vector<Value>{Value(true)});
    // Two shut doors, and the decoration, notice board and closing screen of row 4.
    EXPECT_EQ(module(1033), &modules::levelBridges::Door::staticClass());
    EXPECT_EQ(module(1131)->name(), "modules.visuals.EndingModule");
    EXPECT_EQ(Constants::OBJECT_DATA.size(), 10u + 24u + 13u + 11u);
    // bootObjects must finish without a single trace message.
    EXPECT_EQ(traces.size(), 0u);
}

/// A 16 x 10 room as the world design draws it: a ground layer with the ladder cells given, and
/// an object group with the door objects given.
std::shared_ptr<TiledMap> designRoom(std::vector<int> ladders, std::vector<int> doors) {
    auto map = std::make_shared<TiledMap>();
    TiledLayer ground;
    ground.kind = TiledLayerKind::Tile;
    ground.name = "ground";
    ground.data.emplace();
    ground.data->tiles.resize(160);
    // Cells 128 to 159 are rows 8 and 9 of the 16-wide room, given ground gid 2; all others are
    // empty.
    for (int i = 0; i < 160; ++i) ground.data->tiles[static_cast<std::size_t>(i)].gid = i >= 128 ? 2 : 0;
    // Ladder cells overwrite the ground, so the loft's ladder at 2 + 16 * 9 = 146 replaces a
    // ground cell of the bottom row.
    for (int i : ladders) ground.data->tiles[static_cast<std::size_t>(i)].gid = 5;
    TiledLayer objects;
    objects.kind = TiledLayerKind::Object;
    objects.name = "objects";
    // Each door is a tile object carrying only its gid; which way it faces comes from that gid's
    // registry entry.
    for (int gid : doors) {
        platform::formats::TiledObject door;
        door.objectType = platform::formats::TiledObjectKind::Tile;
        door.gid = gid;
        objects.objects.push_back(door);
    }
    map->layers = {ground, objects};
    return map;
}

TEST_F(SampleWorldMap, DoorsAndLaddersOfTheDesignLinkTheRooms) {
    bootUpToTheRooms();
    // Ladder column 8: the hall from its top row down, the tower up from its bottom row.
    std::vector<int> hallLadder, towerLadder;
    // Hall cells 8, 24, …, 120 run from row 0 to row 7, and tower cells 40, …, 152 from row 2 to
    // row 9. So each ladder touches one edge only.
    for (int row = 0; row <= 7; ++row) hallLadder.push_back(8 + 16 * row);
    for (int row = 2; row <= 9; ++row) towerLadder.push_back(8 + 16 * row);
    // Works has a ladder cell at 2 on its top row and the loft one at 146 on its bottom row. The
    // loft's door uses gid 1034.
    const std::map<std::string, std::shared_ptr<TiledMap>> maps = {
        {"start", designRoom({}, {1030})},        {"hall", designRoom(hallLadder, {1029, 1030})},
        {"tower", designRoom(towerLadder, {})},   {"cellar", designRoom({}, {1029, 1030})},
        {"station", designRoom({}, {1029, 1030})}, {"8", designRoom({}, {1029})},
        {"works", designRoom({2}, {1030})},       {"loft", designRoom({2 + 16 * 9}, {1034})},
        {"yard", designRoom({}, {1029})},
    };
    // bootGlobalMap builds the links from each node's tmx, so every node gets its design first.
    // maps.at throws if a node's name has no design here.
    for (const auto& node : Boot::nodes) node->tmx = maps.at(node->name);
    Boot::bootGlobalMap();

    // Returns the link among a's four sides whose other end, as fromLink sees it from a, is b, or
    // an empty pointer if none is.
    const auto link = [](const char* a, const char* b) {
        const auto ra = room(a), rb = room(b);
        for (const auto& l : {ra->left, ra->right, ra->top, ra->bottom})
            if (l && scenes::MapMenu::fromLink(ra, *l) == rb) return l;
        return std::shared_ptr<scenes::MapLink>();
    };
    EXPECT_EQ(link("start", "hall"), room("start")->right);
    EXPECT_EQ(link("hall", "start"), room("hall")->left);
    EXPECT_EQ(link("hall", "tower"), room("hall")->top);
    EXPECT_EQ(link("tower", "hall"), room("tower")->bottom);
    // The link found from the hall's sides is the cellar's left, so both rooms hold the same link
    // object.
    EXPECT_EQ(link("hall", "cellar"), room("cellar")->left);
    EXPECT_EQ(link("cellar", "station"), room("station")->left);
    EXPECT_EQ(link("station", "8"), room("8")->left);
    // The tower links only downwards, to the hall.
    EXPECT_EQ(room("tower")->left, nullptr);
    EXPECT_EQ(room("tower")->right, nullptr);
    EXPECT_EQ(room("tower")->top, nullptr);
    EXPECT_EQ(link("works", "start"), room("start")->left);
    EXPECT_EQ(link("works", "loft"), room("works")->top);
    EXPECT_EQ(link("loft", "yard"), room("yard")->left);
    EXPECT_EQ(room("works")->left, nullptr);
    EXPECT_EQ(room("8")->right, nullptr);
    // The station and "8" lie on different pages: their link shows a page arrow.
    ASSERT_NE(room("8")->left, nullptr);
    EXPECT_EQ(room("8")->left->stamp->_region, utils::ImageUtil::frames("assets/gui/map/prev_page.png")->front()->region);
    // A link inside one page uses a plain connection picture, here the vertical one between hall
    // and tower.
    EXPECT_EQ(room("hall")->top->stamp->_region, utils::ImageUtil::frames("assets/gui/map/connection_v.png")->front()->region);
}

/// What a room places that the game would pass over: an object whose configured class the
/// registry lacks, or whose "diary" names no diary entry. The game builds such a room without the
/// object (or with an inert area), so only this check notices a mistake in the sample world. Each
/// line names the map file and the object.
std::vector<std::string> unknownNamesInRooms(const Value& objectConfig, const std::set<std::string>& diaryNames,
                                             const std::map<std::string, std::string>& tmxFiles) {
    std::map<std::int32_t, std::string> classes;   // object id to the class its entry names
    for (std::size_t i = 0; i < objectConfig.size(); ++i) {
        const Value& entry = objectConfig[i];
        const Value pos = entry.get("pos");
        // Entries with a "cl" value or without a "pos" array are skipped, so objects of their gids
        // are not checked.
        if (!entry.get("cl").isNull() || !pos.isArray()) continue;
        // The id is column + 32 * row - 32, so pos [6, 1] gives 6, matched by gid 1030 below.
        const std::int32_t id = pos[0].toInt() + pos[1].toInt() * 32 - 32;
        // An entry without a module text maps to an empty class, which the class check passes
        // over, as for the player.
        classes[id] = entry.get("module").isText() ? entry.get("module").asText() : std::string();
    }
    std::vector<std::string> problems;
    for (const auto& [file, text] : tmxFiles) {
        const TiledMap map = platform::formats::TmxReader::fromText(text, file);
        for (const auto& layer : map.layers) {
            for (const auto& object : layer.objects) {
                const std::string where = file + ", object " + std::to_string(object.id) + " \"" + object.name + "\"";
                const auto cls = classes.find(object.gid - 1024);
                // Only tile objects whose gid has a non-empty class are looked up in the class
                // registry. The diary check below looks at every object, tile or not.
                if (object.objectType == platform::formats::TiledObjectKind::Tile && cls != classes.end() &&
                    !cls->second.empty() && !platform::core::ClassRegistry::findClass(cls->second))
                    problems.push_back(where + ": the class \"" + cls->second + "\" is not registered");
                const auto diary = object.properties.find("diary");
                if (diary != object.properties.end() && !diaryNames.count(diary->second))
                    problems.push_back(where + ": the diary entry \"" + diary->second + "\" is not in the diary");
            }
        }
    }
    return problems;
}

TEST(SampleWorldRooms, EveryClassAndDiaryEntryTheRoomsNameExists) {
    const std::string folder = std::string(PM_SOURCE_DIR) + "/sample/assets/";
    using platform::core::FileAccess;
    const Value config = platform::formats::RelaxedJson::parse(FileAccess::readText(folder + "objectConfig.json"));
    std::set<std::string> diary;
    const Value names = platform::formats::RelaxedJson::parse(FileAccess::readText(folder + "diary.json"));
    for (std::size_t i = 0; i < names.size(); ++i) diary.insert(names[i].asText());
    std::map<std::string, std::string> rooms;
    for (const std::string& name : FileAccess::listFiles(folder + "maps"))
        if (name.ends_with(".tmx")) rooms["assets/maps/" + name] = FileAccess::readText(folder + "maps/" + name);
    ASSERT_EQ(rooms.size(), 9u);
    ASSERT_FALSE(diary.empty());
    EXPECT_EQ(unknownNamesInRooms(config, diary, rooms), std::vector<std::string>{});
}

TEST(SampleWorldRooms, TheCheckNamesTheMapFileAndTheObjectOfAnUnknownClassOrDiaryEntry) {
    // [6, 1] is gid 1030, a registered door, and [9, 1] is 1033 with an unregistered class. [10,
    // 1] is 1034, skipped for its "cl", and [1, 1] is the module-less player at 1025.
    const Value config = platform::formats::RelaxedJson::parse(R"([
            {pos: [6, 1], module: "modules.levelBridges.Door", data: ["@utils.struct.Direction.Right"]}
            {pos: [9, 1], module: "modules.base.NoSuchModule"}
            {pos: [10, 1], module: "modules.base.NoSuchModule", cl: "later"}
            {pos: [1, 1], data: ["player"]}
        ])");
    const auto room = [](const std::string& objects) {
        return R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" width="16" height="10" tilewidth="16" tileheight="16">
 <objectgroup id="2" name="objects">)" + objects + R"(</objectgroup>
</map>)";
    };
    const std::map<std::string, std::string> rooms = {
        {"assets/maps/a.tmx", room(R"(<object id="3" name="door" gid="1030" x="0" y="16" width="16" height="16"/>
            <object id="4" gid="1025" x="16" y="16" width="16" height="16"/>
            <object id="5" gid="1034" x="32" y="16" width="16" height="16"/>)")},
        {"assets/maps/b.tmx", room(R"(<object id="7" name="thing" gid="1033" x="0" y="16" width="16" height="16"/>
            <object id="8" name="note" gid="1030" x="16" y="16" width="16" height="16">
              <properties><property name="diary" value="attic"/></properties></object>
            <object id="9" gid="1030" x="32" y="16" width="16" height="16">
              <properties><property name="diary" value="cellar"/></properties></object>)")},
    };
    // Nothing in a.tmx is named. b.tmx gives object 7's unknown class and object 8's unknown
    // "attic", but object 9's "cellar" is known. Files come in map key order, a before b.
    EXPECT_EQ(unknownNamesInRooms(config, {"cellar"}, rooms),
              (std::vector<std::string>{
                  "assets/maps/b.tmx, object 7 \"thing\": the class \"modules.base.NoSuchModule\" is not registered",
                  "assets/maps/b.tmx, object 8 \"note\": the diary entry \"attic\" is not in the diary"}));
}


/// The sample's tables and rooms as the checks below read them from the source folder.
struct SampleSources {
    Value objectConfig;
    Value tileConfig;
    std::map<std::string, std::string> rooms;   // "assets/maps/<name>.tmx" to its text
};

// Only the .tmx files of the maps folder are kept, each under its assets/maps/ path.
SampleSources readSampleSources() {
    using platform::core::FileAccess;
    const std::string folder = std::string(PM_SOURCE_DIR) + "/sample/assets/";
    SampleSources sources;
    sources.objectConfig = platform::formats::RelaxedJson::parse(FileAccess::readText(folder + "objectConfig.json"));
    sources.tileConfig = platform::formats::RelaxedJson::parse(FileAccess::readText(folder + "tileConfig.json"));
    for (const std::string& name : FileAccess::listFiles(folder + "maps"))
        if (name.ends_with(".tmx")) sources.rooms["assets/maps/" + name] = FileAccess::readText(folder + "maps/" + name);
    return sources;
}

/// What the object configuration gives the map objects of a gid: the class and the arguments.
struct ObjectEntry {
    std::string module;
    Value data;
};

// Uses the same selection as unknownNamesInRooms but is keyed by the full gid: pos [5, 1] gives
// 1024 + 5 + 32 - 32 = 1029. The data is kept for the door direction and the player marker.
std::map<std::int32_t, ObjectEntry> objectEntries(const Value& objectConfig) {
    std::map<std::int32_t, ObjectEntry> entries;   // gid to entry
    for (std::size_t i = 0; i < objectConfig.size(); ++i) {
        const Value& entry = objectConfig[i];
        const Value pos = entry.get("pos");
        if (!entry.get("cl").isNull() || !pos.isArray()) continue;
        entries[1024 + pos[0].toInt() + pos[1].toInt() * 32 - 32] = {
            entry.get("module").isText() ? entry.get("module").asText() : std::string(), entry.get("data")};
    }
    return entries;
}

/// Where a pickup lies that the game can put the hero on before he has taken it: a room's start
/// (a restart, a warp without a cell, a resumed game), the cell beside a door and the door's own
/// cell (a room entered through it, and the checkpoint taken then), the cells of a ladder that
/// leaves the room at its top or bottom row and the cell where its climb ends (a room entered by
/// it), a warp pad's target cell, and a diary area (an unlock takes a checkpoint with the hero on
/// it). Restored there, the hero picks the pickup up again and its banner shows once more. Each
/// line names the map file, the pickup and why the hero comes to its cell.
std::vector<std::string> pickupsWhereTheHeroIsPutBack(const SampleSources& sources) {
    const auto entries = objectEntries(sources.objectConfig);
    std::set<std::int32_t> ladders;   // gids of tiles with the type "ladder"
    for (std::size_t i = 0; i < sources.tileConfig.size(); ++i) {
        const Value& group = sources.tileConfig[i];
        bool ladder = false;
        for (std::size_t t = 0; t < group.get("types").size(); ++t) ladder |= group.get("types")[t].asText() == "ladder";
        if (!ladder) continue;
        const Value tiles = group.get("tiles");
        // A tile's gid is 1 + column + 32 * row, so tile [4, 0] is gid 5.
        for (std::size_t t = 0; t < tiles.size(); ++t) ladders.insert(1 + tiles[t][0].toInt() + tiles[t][1].toInt() * 32);
    }
    const auto moduleOf = [&](const platform::formats::TiledObject& object) {
        const auto entry = entries.find(object.gid);
        return entry == entries.end() ? std::string() : entry->second.module;
    };
    // Rounds a pixel position to the nearest cell; for example, x 176 gives 176 / 16 + 0.5 = 11.5,
    // floored to 11.
    const auto cellOf = [](const platform::formats::TiledObject& object) {
        return std::make_pair(static_cast<int>(std::floor(object.x / 16 + 0.5)),
                              static_cast<int>(std::floor(object.y / 16 + 0.5)));
    };

    std::map<std::string, TiledMap> maps;
    for (const auto& [file, text] : sources.rooms) {
        TiledMap map = platform::formats::TmxReader::fromText(text, file);
        // The placement fix runs before cellOf reads positions. Afterwards, an object written at y
        // = 7 * 16 + 16 is found on row 7, not 8.
        platform::formats::TmxReader::fixObjectPlacement(map);
        maps.emplace(file, std::move(map));
    }
    // Per map file, the cells the hero can be put on and why.
    std::map<std::string, std::map<std::pair<int, int>, std::string>> restored;
    for (const auto& [file, map] : maps) {
        // References into a std::map stay valid while other keys are inserted. So a warp pad below
        // can add cells for another file while this one is held.
        auto& cells = restored[file];
        // True when any tile layer has a ladder gid at that cell; at() throws for a cell outside
        // the layer's tiles.
        const auto ladderAt = [&](int x, int y) {
            for (const auto& layer : map.layers)
                if (layer.kind == TiledLayerKind::Tile && layer.data &&
                    ladders.count(layer.data->tiles.at(static_cast<std::size_t>(x + 16 * y)).gid))
                    return true;
            return false;
        };
        // For a ladder on row 0 or row 9, walks inward while the cells are ladder, marking each.
        // The first non-ladder cell is where the climb ends. A ladder over the full height walks
        // out of the room and gets no end cell.
        for (int x = 0; x < 16; ++x) {
            for (const int edge : {0, 9}) {
                if (!ladderAt(x, edge)) continue;
                const int step = edge == 0 ? 1 : -1;
                int y = edge;
                for (; y >= 0 && y <= 9 && ladderAt(x, y); y += step)
                    cells.emplace(std::make_pair(x, y), "on the ladder that leaves the room");
                // emplace keeps the first reason a cell got, so a later reason for the same cell
                // is dropped.
                if (y >= 0 && y <= 9) cells.emplace(std::make_pair(x, y), "where the ladder's climb ends");
            }
        }
        for (const auto& layer : map.layers) {
            for (const auto& object : layer.objects) {
                const auto entry = entries.find(object.gid);
                if (entry == entries.end()) continue;
                const auto cell = cellOf(object);
                const std::string& module = entry->second.module;
                const Value& data = entry->second.data;
                // The module-less entry with data "player" marks the room's start.
                if (module.empty() && data.isArray() && data.size() > 0 && data[0].isText() && data[0].asText() == "player") {
                    cells.emplace(cell, "as the room's start");
                } else if (module == "modules.levelBridges.Door" && data.isArray() && data.size() > 0) {
                    // A Left door lets the hero in on the cell to its right, and any other door on
                    // the cell to its left. A Left door at (0,7) marks (1,7); a Right door at
                    // (15,7) marks (14,7).
                    const int inward = data[0].asText().ends_with(".Left") ? 1 : -1;
                    cells.emplace(cell, "in the doorway");
                    cells.emplace(std::make_pair(cell.first + inward, cell.second), "by the door");
                } else if (module == "modules.technical.DiaryTrigger") {
                    cells.emplace(cell, "on the diary area");
                } else if (module == "modules.levelBridges.WarpZone") {
                    const auto target = object.properties.find("target");
                    const auto px = object.properties.find("px");
                    const auto py = object.properties.find("py");
                    // A pad without target, px or py adds nothing.
                    if (target == object.properties.end() || px == object.properties.end() ||
                        py == object.properties.end())
                        continue;
                    // The target is lowercased into a file path, so "B" names assets/maps/b.tmx,
                    // and cell (px, py) is marked there. std::stoi throws if px or py is not a
                    // number.
                    restored["assets/maps/" + TextTools::toLowerAscii(target->second) + ".tmx"].emplace(
                        std::make_pair(std::stoi(px->second), std::stoi(py->second)),
                        "by the warp pad of " + file);
                }
            }
        }
    }
    std::vector<std::string> problems;
    // Second pass, once every room's cells are known. Each object whose gid's module is a pickup,
    // and whose cell has a reason, is reported with that first reason.
    for (const auto& [file, map] : maps) {
        const auto& cells = restored[file];
        for (const auto& layer : map.layers) {
            for (const auto& object : layer.objects) {
                if (!moduleOf(object).starts_with("modules.pickups.")) continue;
                const auto cell = cellOf(object);
                const auto why = cells.find(cell);
                if (why == cells.end()) continue;
                problems.push_back(file + ", object " + std::to_string(object.id) + " \"" + object.name + "\" at " +
                                   std::to_string(cell.first) + "," + std::to_string(cell.second) +
                                   ": the hero is put there " + why->second);
            }
        }
    }
    return problems;
}

TEST(SampleWorldRooms, NoPickupLiesWhereTheHeroIsPutBack) {
    const SampleSources sources = readSampleSources();
    ASSERT_EQ(sources.rooms.size(), 9u);
    EXPECT_EQ(pickupsWhereTheHeroIsPutBack(sources), std::vector<std::string>{});
}

TEST(SampleWorldRooms, TheCheckNamesAPickupOnEveryCellWhereTheHeroIsPutBack) {
    SampleSources sources;
    // Gids: 1025 is the player, 1029 a Left door, 1030 a Right door, 1031 a key, 1089 an item,
    // 1091 a diary area and 1121 a warp pad.
    sources.objectConfig = platform::formats::RelaxedJson::parse(R"([
            {pos: [1, 1], data: ["player"]}
            {pos: [5, 1], module: "modules.levelBridges.Door", data: ["@utils.struct.Direction.Left"]}
            {pos: [6, 1], module: "modules.levelBridges.Door", data: ["@utils.struct.Direction.Right"]}
            {pos: [7, 1], module: "modules.pickups.KeyModule"}
            {pos: [1, 3], module: "modules.pickups.ItemModule"}
            {pos: [3, 3], module: "modules.technical.DiaryTrigger"}
            {pos: [1, 4], module: "modules.levelBridges.WarpZone"}
        ])");
    // Tile [4, 0], gid 5, is the only ladder tile.
    sources.tileConfig = platform::formats::RelaxedJson::parse(R"([{tiles: [[4, 0]], types: ["ladder"]}])");
    // Writes cell (x, y) as pixel x * 16 and a y one tile lower, the object's bottom edge, which
    // the placement fix turns back into row y.
    const auto object = [](int id, int gid, int x, int y, const std::string& properties = "") {
        const std::string head = R"(<object id=")" + std::to_string(id) + R"(" name="o)" + std::to_string(id) +
                                 R"(" gid=")" + std::to_string(gid) + R"(" x=")" + std::to_string(x * 16) +
                                 R"(" y=")" + std::to_string(y * 16 + 16) + R"(" width="16" height="16")";
        return properties.empty() ? head + "/>" : head + "><properties>" + properties + "</properties></object>";
    };
    // Builds a 16 x 10 CSV ground layer with gid 5 in the named column on rows 0 to 2 and 8 to 9,
    // and 0 elsewhere. An empty name matches no column, and the last cell has no trailing comma.
    const auto room = [](const std::string& ladderColumn, const std::string& objects) {
        std::string rows;
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 16; ++x)
                rows += std::string(std::to_string(x) == ladderColumn && (y <= 2 || y >= 8) ? "5" : "0") +
                        (x == 15 && y == 9 ? "" : ",");
            rows += "\n";
        }
        return R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" width="16" height="10" tilewidth="16" tileheight="16">
 <tileset firstgid="1" name="tiles" tilewidth="16" tileheight="16" tilecount="320" columns="32"/>
 <tileset firstgid="1025" name="objects" tilewidth="16" tileheight="16" tilecount="128" columns="32"/>
 <layer id="1" name="ground" width="16" height="10"><data encoding="csv">)" + rows + R"(</data></layer>
 <objectgroup id="2" name="objects">)" + objects + R"(</objectgroup>
</map>)";
    };
    // The upper-case target "B" checks that the name is lowercased to b.tmx.
    const std::string pad = R"(<property name="target" value="B"/><property name="px" value="6"/><property name="py" value="7"/>)";
    sources.rooms = {
        // Doors at both edges, the start, a diary area, a warp pad to room b, a ladder in
        // column 3 out of the top (rows 0 to 2, the climb ending on row 3) and the bottom.
        {"assets/maps/a.tmx",
         room("3", object(1, 1029, 0, 7) + object(2, 1030, 15, 7) + object(3, 1025, 5, 7) + object(4, 1091, 9, 7) +
                       object(5, 1121, 11, 7, pad) +
                       // pickups on the cells where the hero is put back
                       object(6, 1031, 1, 7) + object(7, 1089, 14, 7) + object(8, 1089, 15, 7) +
                       object(9, 1089, 5, 7) + object(10, 1089, 9, 7) + object(11, 1089, 3, 1) +
                       object(12, 1089, 3, 3) + object(13, 1089, 3, 9) +
                       // and where he is not
                       object(14, 1089, 2, 7) + object(15, 1089, 3, 4) + object(16, 1089, 11, 7))},
        {"assets/maps/b.tmx", room("", object(1, 1089, 6, 7) + object(2, 1031, 7, 7))},
    };
    // Objects 14 at (2,7), 15 at (3,4) and 16 on the pad's own cell (11,7) are not named. The
    // bottom ladder also marks (3,8) and its climb end (3,7), which hold no pickup. In b.tmx only
    // (6,7) is marked, so the key at (7,7) passes.
    EXPECT_EQ(pickupsWhereTheHeroIsPutBack(sources),
              (std::vector<std::string>{
                  "assets/maps/a.tmx, object 6 \"o6\" at 1,7: the hero is put there by the door",
                  "assets/maps/a.tmx, object 7 \"o7\" at 14,7: the hero is put there by the door",
                  "assets/maps/a.tmx, object 8 \"o8\" at 15,7: the hero is put there in the doorway",
                  "assets/maps/a.tmx, object 9 \"o9\" at 5,7: the hero is put there as the room's start",
                  "assets/maps/a.tmx, object 10 \"o10\" at 9,7: the hero is put there on the diary area",
                  "assets/maps/a.tmx, object 11 \"o11\" at 3,1: the hero is put there on the ladder that leaves the room",
                  "assets/maps/a.tmx, object 12 \"o12\" at 3,3: the hero is put there where the ladder's climb ends",
                  "assets/maps/a.tmx, object 13 \"o13\" at 3,9: the hero is put there on the ladder that leaves the room",
                  "assets/maps/b.tmx, object 1 \"o1\" at 6,7: the hero is put there by the warp pad of assets/maps/a.tmx",
              }));
}

}  // namespace
