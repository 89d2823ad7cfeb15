// The sample world's world-map configuration and object registry, read by the boot steps from
// the source folder: the nine rooms lie where the rooms' maps expect them, and doors and edge
// ladders placed as the rooms' maps place them give the links the world needs.

#include <gtest/gtest.h>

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
#include "platform/core/TraceLog.hpp"
#include "platform/core/ClassRegistry.hpp"
#include "platform/formats/RelaxedJson.hpp"
#include "platform/formats/TiledMap.hpp"
#include "platform/formats/TmxReader.hpp"

namespace {

using platform::core::Value;
using platform::formats::TiledLayer;
using platform::formats::TiledLayerKind;
using platform::formats::TiledMap;
using scenes::MapMenu;
using scenes::MapNode;

class SampleWorldMap : public mapsteptest::MapStepTest {
protected:
    void SetUp() override {
        MapStepTest::SetUp();
        for (const char* file : {"map.json", "artefacts.json", "objectConfig.json", "tileConfig.json"})
            assets->put(std::string("assets/") + file,
                        platform::core::FileAccess::readText(std::string(PM_SOURCE_DIR) + "/sample/assets/" + file));
        putSheet("sheet.png", 64, 64);
        std::string images = R"({"id": "assets/gui/white.png", "frames": [{"x": 0, "y": 0, "w": 1, "h": 1, "atlas": 0}]})";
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
        collectTraces();
    }

    /// The tables and configuration steps that come before "Global map" (music aside: it reports
    /// to a running boot loop). Every artefact of the artefact table gets a record of the crate
    /// picture.
    static void bootUpToTheRooms() {
        Boot::bootTiles();
        Boot::bootObjects();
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

    static std::shared_ptr<MapNode> room(const std::string& name) { return MapMenu::index.get(name).as<MapNode>(); }

};

TEST_F(SampleWorldMap, TheNineRoomsLieWhereTheWorldDesignPutsThem) {
    bootUpToTheRooms();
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
    EXPECT_NE(platform::core::FileAccess::readText(std::string(PM_SOURCE_DIR) + "/sample/assets/map.json").find("\"CELLAR\""),
              std::string::npos);

    EXPECT_EQ(MapMenu::regions.get(0).as<platform::core::IntKeyMap>()->get(0).as<scenes::MapEntry>()->name, "Lowlands");
    EXPECT_EQ(MapMenu::regions.get(1).as<platform::core::IntKeyMap>()->get(0).as<scenes::MapEntry>()->name, "Far side");
    EXPECT_EQ(MapMenu::uiPath.size(), 2u);
    // The entry room of the global configuration is one of them.
    EXPECT_NE(room("start"), nullptr);
}

TEST_F(SampleWorldMap, TheObjectRegistryHoldsTheObjectsOfTheRooms) {
    Boot::bootObjects();
    const auto args = [](int gid) { return Constants::OBJECT_DATA.at(gid - 1024)->args; };
    const auto module = [](int gid) { return Constants::OBJECT_DATA.at(gid - 1024)->module; };
    EXPECT_EQ(module(1025), nullptr);
    EXPECT_EQ(args(1025), std::vector<Value>{Value("player")});
    EXPECT_EQ(module(1026)->name(), "modules.base.SolidModule");
    EXPECT_EQ(module(1027)->name(), "modules.base.GravityModule");
    EXPECT_EQ(module(1028)->name(), "modules.base.PushableModule");
    EXPECT_EQ(module(1029), &modules::levelBridges::Door::staticClass());
    EXPECT_EQ(module(1030), &modules::levelBridges::Door::staticClass());
    EXPECT_EQ(args(1029), std::vector<Value>{platform::core::ValueConvert<utils::structs::Direction>::to(utils::structs::Direction::Left)});
    EXPECT_EQ(args(1030), std::vector<Value>{platform::core::ValueConvert<utils::structs::Direction>::to(utils::structs::Direction::Right)});
    EXPECT_EQ(module(1031)->name(), "modules.pickups.KeyModule");
    EXPECT_EQ(module(1032), &modules::interactive::TextSign::staticClass());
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
    for (int i = 0; i < 160; ++i) ground.data->tiles[static_cast<std::size_t>(i)].gid = i >= 128 ? 2 : 0;
    for (int i : ladders) ground.data->tiles[static_cast<std::size_t>(i)].gid = 5;
    TiledLayer objects;
    objects.kind = TiledLayerKind::Object;
    objects.name = "objects";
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
    for (int row = 0; row <= 7; ++row) hallLadder.push_back(8 + 16 * row);
    for (int row = 2; row <= 9; ++row) towerLadder.push_back(8 + 16 * row);
    const std::map<std::string, std::shared_ptr<TiledMap>> maps = {
        {"start", designRoom({}, {1030})},        {"hall", designRoom(hallLadder, {1029, 1030})},
        {"tower", designRoom(towerLadder, {})},   {"cellar", designRoom({}, {1029, 1030})},
        {"station", designRoom({}, {1029, 1030})}, {"8", designRoom({}, {1029})},
        {"works", designRoom({2}, {1030})},       {"loft", designRoom({2 + 16 * 9}, {1034})},
        {"yard", designRoom({}, {1029})},
    };
    for (const auto& node : Boot::nodes) node->tmx = maps.at(node->name);
    Boot::bootGlobalMap();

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
    EXPECT_EQ(link("hall", "cellar"), room("cellar")->left);
    EXPECT_EQ(link("cellar", "station"), room("station")->left);
    EXPECT_EQ(link("station", "8"), room("8")->left);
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
        if (!entry.get("cl").isNull() || !pos.isArray()) continue;
        const std::int32_t id = pos[0].toInt() + pos[1].toInt() * 32 - 32;
        classes[id] = entry.get("module").isText() ? entry.get("module").asText() : std::string();
    }
    std::vector<std::string> problems;
    for (const auto& [file, text] : tmxFiles) {
        const TiledMap map = platform::formats::TmxReader::fromText(text, file);
        for (const auto& layer : map.layers) {
            for (const auto& object : layer.objects) {
                const std::string where = file + ", object " + std::to_string(object.id) + " \"" + object.name + "\"";
                const auto cls = classes.find(object.gid - 1024);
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
    EXPECT_EQ(unknownNamesInRooms(config, {"cellar"}, rooms),
              (std::vector<std::string>{
                  "assets/maps/b.tmx, object 7 \"thing\": the class \"modules.base.NoSuchModule\" is not registered",
                  "assets/maps/b.tmx, object 8 \"note\": the diary entry \"attic\" is not in the diary"}));
}

}  // namespace
