// The boot steps of the world map: "Map config", "Music", "UI themes", "Map data" and "Global
// map", with the room placement and the link pictures they use.
#include "game/Boot.hpp"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "game/Constants.hpp"
#include "game/NativePreloader.hpp"
#include "game/ObjectInitData.hpp"
#include "game/Progress.hpp"
#include "game/modules/levelBridges/Door.hpp"
#include "game/objects/BinaryTmxReader.hpp"
#include "game/render/ExtSprite.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/scenes/ArtefactInfo.hpp"
#include "game/scenes/MapEntry.hpp"
#include "game/scenes/MapLink.hpp"
#include "game/scenes/MapMenu.hpp"
#include "game/scenes/MapNode.hpp"
#include "game/utils/ImageUtil.hpp"
#include "game/utils/SoundUtil.hpp"
#include "platform/core/BytesReader.hpp"
#include "platform/core/DynamicObject.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/IntKeyMap.hpp"
#include "platform/core/TextTools.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/formats/TiledMap.hpp"
#include "platform/formats/TmxReader.hpp"

namespace {

constexpr const char* MAP_CONFIG_PATH = "assets/map.json";

// This builds error prefixes such as: assets/map.json, "maps" entry 4.
std::string mapEntryName(const char* member, std::size_t index) {
    return std::string(MAP_CONFIG_PATH) + ", \"" + member + "\" entry " + std::to_string(index);
}

/// The world-map configuration, which must be an object.
const platform::core::DynamicObject& mapConfigObject() {
    // Every helper calls this, so a map.json that is not an object fails at the first step that
    // reads a member, not in bootInitialMap.
    if (!Boot::mapConfig.isObject())
        throw platform::core::Error(std::string(MAP_CONFIG_PATH) + ": the world-map configuration must be an object");
    return *Boot::mapConfig.asObject();
}

/// A member of the configuration that must be a list.
platform::core::Value requireMapList(const char* member) {
    const platform::core::Value list = mapConfigObject().get(member);
    if (!list.isArray())
        throw platform::core::Error(std::string(MAP_CONFIG_PATH) + ": \"" + member + "\" must be a list");
    return list;
}

/// The members of an object member of the configuration that may be missing (none then).
std::vector<platform::core::DynamicObject::Field> optionalTable(const char* member) {
    const platform::core::Value table = mapConfigObject().get(member);
    // A missing member reads as null and yields no fields, so "music" and "ui" may be left out.
    if (table.isNull()) return {};
    if (!table.isObject())
        throw platform::core::Error(std::string(MAP_CONFIG_PATH) + ": \"" + member + "\" must be an object");
    return table.asObject()->fields();
}

// A gid is a ladder only when the tile-type table lists it with the type "ladder"; unknown gids
// are not ladders.
bool isLadder(std::int32_t gid) {
    const auto found = Constants::TILE_TYPES.find(gid);
    if (found == Constants::TILE_TYPES.end()) return false;
    return std::find(found->second.begin(), found->second.end(), "ladder") != found->second.end();
}

}  // namespace

// The file is parsed as is; its shape is checked later by the steps that read it.
void Boot::bootInitialMap() { mapConfig = Constants::readConfig(MAP_CONFIG_PATH); }

void Boot::bootMusic() {
    const auto entries = optionalTable("music");
    // With 3 entries the preloader sees Music 1:3, Music 2:3 and Music 3:3; an empty table reports
    // nothing.
    const int total = static_cast<int>(entries.size());
    int done = 0;
    for (const auto& [name, path] : entries) {
        // Only the path text is stored here; nothing is loaded.
        utils::SoundUtil::musicList.set(name, platform::core::Value(path.toText()));
        ++done;
        NativePreloader::setSubstate("Music " + std::to_string(done) + ":" + std::to_string(total), done, total);
    }
}

void Boot::bootUIThemes() {
    // The table is cleared first, so only the themes of the current map.json remain.
    scenes::MapMenu::uiPath.clear();
    for (const auto& [name, folder] : optionalTable("ui"))
        scenes::MapMenu::uiPath.set(name, platform::core::Value(folder.toText()));
}

void Boot::bootMaps() {
    using platform::core::Error;
    using platform::core::TextTools;
    using platform::core::Value;
    using scenes::MapMenu;

    // All three outputs are cleared before the lists are checked, so a bad map.json leaves them
    // empty.
    nodes.clear();
    MapMenu::index.clear();
    MapMenu::regions.clear();
    const Value pages = requireMapList("pages");
    const Value maps = requireMapList("maps");
    const Value areas = requireMapList("areas");

    // The room layout: one grid of global columns and rows over all texts of "pages".
    std::unordered_map<std::string, std::pair<std::int32_t, std::int32_t>> positions;
    std::int32_t row = 0;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        if (!pages[p].isText()) throw Error(mapEntryName("pages", p) + ": a page must be a text");
        // Rows count on across pages: if the first page has 3 lines, the next page starts at row
        // 3. A word seen twice keeps its last place.
        for (const std::string& line : TextTools::split(trim(pages[p].asText()), "\n")) {
            std::int32_t column = 0;
            // Boot::trim collapses runs of spaces, so splitting on one space yields no empty
            // words; "|" takes no column.
            for (const std::string& word : TextTools::split(trim(line), " ")) {
                if (word == "|") continue;
                positions[TextTools::toLowerAscii(word)] = {column, row};
                ++column;
            }
            ++row;
        }
    }

    std::int32_t index = 0;
    for (std::size_t m = 0; m < maps.size(); ++m) {
        const Value& entry = maps[m];
        const std::string entryName = mapEntryName("maps", m);
        if (!entry.isObject()) throw Error(entryName + ": a room must be an object");
        if (!entry.get("n").isText()) throw Error(entryName + ": \"n\" must be a text");
        const std::string key = TextTools::toLowerAscii(entry.get("n").asText());
        // The lower-cased key is written back into the entry, so later readers of "n" see it in
        // lower case.
        entry.set("n", Value(key));
        const auto position = positions.find(key);
        // A room that no page names is skipped: it gets no number and no node, and its other
        // fields go unchecked.
        if (position == positions.end()) continue;
        if (!entry.get("name").isText()) throw Error(entryName + ": \"name\" must be a text");
        const std::string name = entry.get("name").asText();

        const auto [c, r] = position->second;
        // Pages are 5 columns by 3 rows. Column 12, row 4 gives page px 2, py 1 and cell x 2, y 1.
        const std::int32_t px = c / 5, py = r / 3;
        const std::int32_t x = c - 5 * px, y = r - 3 * py;

        const Value artefactName = entry.get("artefact");
        std::shared_ptr<render::ExtStamp> node, nodeVisited;
        if (!artefactName.isNull()) {
            if (!artefactName.isText()) throw Error(entryName + " (" + name + "): \"artefact\" must be a text");
            // This needs "Artefacts" to have run first; the room's marks are copies of the
            // artefact's shadow and display stamps.
            const auto record = Progress::artefacts.get(artefactName.asText()).as<scenes::ArtefactInfo>();
            if (!record || !record->shadow || !record->display)
                throw Error(entryName + " (" + name + "): the artefact \"" + artefactName.asText() +
                            "\" is not in the artefact table");
            node = utils::ImageUtil::stampCopy(*record->shadow);
            nodeVisited = utils::ImageUtil::stampCopy(*record->display);
        } else {
            node = utils::ImageUtil::stamp("assets/gui/map/node.png");
            nodeVisited = utils::ImageUtil::stamp("assets/gui/map/node_visited.png");
        }
        for (const auto& mark : {node, nodeVisited}) {
            // The marks are placed at (15 - node width)·0.5 + 95 + 30·x, so a node 15 pixels wide
            // at x 2 lands at 155.
            mark->x = (15 - node->width) * 0.5 + 95 + 30 * x;
            mark->y = (15 - node->height) * 0.5 + 49 + 30 * y;
        }

        const Value previewName = entry.get("preview");
        const Value ambient = entry.get("ambient");
        // Numbers start at 1 and count only the rooms that were placed.
        ++index;
        auto room = std::make_shared<scenes::MapNode>(
            name, index,
            utils::ImageUtil::autoSprite(previewName.isNull() ? std::nullopt
                                                              : std::optional<std::string>(previewName.toText())),
            ambient.isNull() ? std::nullopt : std::optional<std::string>(ambient.toText()), node, nodeVisited,
            !artefactName.isNull(), px, py, x, y);
        nodes.push_back(room);
        insert(room);
    }

    // Area names: row py of "areas" names the pages of page row py; pages without rooms are absent.
    for (std::size_t py = 0; py < areas.size(); ++py) {
        const Value& names = areas[py];
        if (!names.isArray()) throw Error(mapEntryName("areas", py) + ": a row of area names must be a list");
        for (std::size_t px = 0; px < names.size(); ++px) {
            if (!names[px].isText())
                throw Error(mapEntryName("areas", py) + ", item " + std::to_string(px) + ": an area name must be a text");
            const auto pagesOfColumn = MapMenu::regions.get(static_cast<std::int32_t>(px)).as<platform::core::IntKeyMap>();
            // A page column with no rooms is skipped, and so is a row with no page in that column.
            if (!pagesOfColumn) continue;
            if (const auto page = pagesOfColumn->get(static_cast<std::int32_t>(py)).as<scenes::MapEntry>())
                page->name = names[px].asText();
        }
    }
}

void Boot::insert(const std::shared_ptr<scenes::MapNode>& room) {
    using platform::core::IntKeyMap;
    using platform::core::Value;
    using scenes::MapEntry;
    if (!room) throw platform::core::Error("Boot.insert: no room given");
    // Rooms from bootMaps get x below 5 and y below 3 as remainders; this check guards other
    // callers.
    if (room->x < 0 || room->x >= MapEntry::COLUMNS || room->y < 0 || room->y >= MapEntry::ROWS)
        throw platform::core::Error("Boot.insert: " + room->name + ": the cell " + std::to_string(room->x) + ", " +
                                    std::to_string(room->y) + " is not on a page of 5 x 3 cells");
    scenes::MapMenu::index.set(room->name, Value(room));
    // regions is keyed by page column, then by page row inside an IntKeyMap, so a page is found as
    // regions[px][py].
    auto pages = scenes::MapMenu::regions.get(room->px).as<IntKeyMap>();
    if (!pages) {
        pages = std::make_shared<IntKeyMap>();
        scenes::MapMenu::regions.set(room->px, Value(pages));
    }
    auto page = pages->get(room->py).as<MapEntry>();
    if (!page) {
        page = std::make_shared<MapEntry>("", MapEntry::emptyGrid());
        pages->set(room->py, Value(page));
    }
    // The grid is indexed by column first, then row.
    page->grid[static_cast<std::size_t>(room->x)][static_cast<std::size_t>(room->y)] = room;
}

// Reads the room's map once: the compact binary file when the manifest lists one, else the TMX
// document (with the object templates it names); objects are then moved to their top-left corners.
void Boot::bootMap(const std::shared_ptr<scenes::MapNode>& room) {
    using platform::core::Error;
    if (!room) throw Error("Boot.bootMap: no room given");
    // An existing map is kept as it is, so bootGlobalMap can call this for every room without
    // reading any map twice.
    if (room->tmx) return;
    const auto& assets = platform::display::AssetAccess::instance();
    const std::string binaryPath = "assets/maps2/" + room->name + ".tmb";
    const std::string textPath = "assets/maps/" + room->name + ".tmx";
    platform::formats::TiledMap map;
    // The binary .tmb under maps2 wins over the .tmx under maps when both exist.
    if (assets.exists(binaryPath)) {
        platform::core::BytesReader reader(assets.getBytes(binaryPath));
        try {
            map = objects::BinaryTmxReader::run(reader);
        } catch (const Error& e) {
            throw Error(binaryPath + ": " + e.what());
        }
    } else if (assets.exists(textPath)) {
        // Templates named by the TMX are read from the assets as text, by their path.
        const auto readTemplate = [&assets](const std::string& path) { return assets.getText(path); };
        map = platform::formats::TmxReader::fromText(assets.getText(textPath), textPath, {}, readTemplate);
    } else {
        throw Error("The room \"" + room->name + "\" has no map: neither " + binaryPath + " nor " + textPath + " exists");
    }
    // This runs for both formats before the map is kept.
    platform::formats::TmxReader::fixObjectPlacement(map);
    room->tmx = std::make_shared<platform::formats::TiledMap>(std::move(map));
}


// For example, "  a   b " becomes "a b", while "a\t\tb" keeps both tabs.
std::string Boot::trim(std::string_view text) {
    std::string out = platform::core::TextTools::trim(text);
    // The index starts at 1 so that out[at - 1] exists; after an erase it stays put, comparing the
    // next character with the same space.
    std::size_t at = 1;
    while (at < out.size()) {
        if (out[at] == ' ' && out[at - 1] == ' ')
            out.erase(at, 1);
        else
            ++at;
    }
    return out;
}

void Boot::bootGlobalMap() {
    using platform::formats::TiledLayerKind;
    using platform::formats::TiledObjectKind;
    using scenes::MapLink;
    using scenes::MapMenu;
    using utils::structs::Direction;
    PM_TRACE("RELEASE BUILD DON'T HAVE GLOBAL MAP DATA");
    // Door arguments are compared as Values, so each direction is converted once here.
    const platform::core::Value leftDoor = platform::core::ValueConvert<Direction>::to(Direction::Left);
    const platform::core::Value rightDoor = platform::core::ValueConvert<Direction>::to(Direction::Right);
    const platform::core::ClassInfo& doorClass = modules::levelBridges::Door::staticClass();

    for (const auto& room : nodes) {
        bootMap(room);
        const std::int32_t px = room->px, py = room->py, x = room->x, y = room->y;
        // At a page edge the neighbour is looked up on the next page: x 0 looks at column 4 of
        // page px - 1, and rows 0 and 2 likewise look at the pages above and below. A null result
        // means there is no room there.
        const auto left = x == 0 ? MapMenu::mapAt(px - 1, py, 4, y) : MapMenu::mapAt(px, py, x - 1, y);
        const auto right = x == 4 ? MapMenu::mapAt(px + 1, py, 0, y) : MapMenu::mapAt(px, py, x + 1, y);
        const auto up = y == 0 ? MapMenu::mapAt(px, py - 1, x, 2) : MapMenu::mapAt(px, py, x, y - 1);
        const auto down = y == 2 ? MapMenu::mapAt(px, py + 1, x, 0) : MapMenu::mapAt(px, py, x, y + 1);

        for (const auto& layer : room->tmx->layers) {
            if (layer.kind == TiledLayerKind::Object) {
                // Every door facing a neighbour makes the link anew, so the last one processed owns it.
                for (const auto& object : layer.objects) {
                    if (object.objectType != TiledObjectKind::Tile) continue;
                    // Object gids are 1024 above their OBJECT_DATA keys; only entries whose module
                    // is the Door class count.
                    const auto found = Constants::OBJECT_DATA.find(object.gid - 1024);
                    if (found == Constants::OBJECT_DATA.end() || !found->second || found->second->module != &doorClass)
                        continue;
                    const platform::core::Value dir =
                        found->second->args.empty() ? platform::core::Value() : found->second->args[0];
                    if (dir == leftDoor && left) {
                        auto link = std::make_shared<MapLink>(
                            room, left, left->px != px ? pageArrowLeft(*room) : horizontalLink(*room, false));
                        room->left = link;
                        // One link object is shared by both rooms and points from this room to the
                        // neighbour.
                        left->right = link;
                    } else if (dir == rightDoor && right) {
                        auto link = std::make_shared<MapLink>(
                            room, right, right->px != px ? pageArrowRight(*room) : horizontalLink(*room, true));
                        room->right = link;
                        right->left = link;
                    }
                }
            } else if (layer.kind == TiledLayerKind::Tile) {
                // A tile layer is scanned only while a side that has a neighbour still lacks a
                // link, and only when the layer holds data.
                if ((room->top && room->bottom) || !layer.data) continue;
                const bool scanTop = up && !room->top;
                const bool scanBottom = down && !room->bottom;
                if (!scanTop && !scanBottom) continue;
                const auto& tiles = layer.data->tiles;
                // The scans treat the layer as 16 tiles per row: tiles 0 to 15 form the top row
                // and tiles 144 to 159 the bottom row.
                if (tiles.size() < 160)
                    throw platform::core::Error("Boot.bootGlobalMap: " + room->name + ", layer \"" + layer.name +
                                                "\": a room's tile layer must hold 16 x 10 tiles, it holds " +
                                                std::to_string(tiles.size()));
                // A vertical link is made once: the room at the other end then finds its side taken.
                if (scanTop) {
                    for (std::size_t i = 0; i < 16; ++i) {
                        // The first ladder tile in the top row makes the link; the rest of the row
                        // is not looked at.
                        if (!isLadder(tiles[i].gid)) continue;
                        auto link = std::make_shared<MapLink>(room, up,
                                                              up->py != py ? pageArrowUp(*room) : verticalLink(*room, false));
                        room->top = link;
                        up->bottom = link;
                        break;
                    }
                }
                if (scanBottom) {
                    // The first ladder tile in the bottom row makes the link; the rest of the row
                    // is not looked at.
                    for (std::size_t i = 144; i < 160; ++i) {
                        if (!isLadder(tiles[i].gid)) continue;
                        auto link = std::make_shared<MapLink>(
                            room, down, down->py != py ? pageArrowDown(*room) : verticalLink(*room, true));
                        room->bottom = link;
                        down->top = link;
                        break;
                    }
                }
            }
        }
    }
}

std::shared_ptr<render::ExtSprite> Boot::horizontalLink(const scenes::MapNode& room, bool right) {
    // A bar pointing right from a room at x 1, y 2 is placed at 141, 115; pointing left it starts
    // 30 pixels further left.
    return utils::ImageUtil::sprite("assets/gui/map/connection_h.png", (right ? 111 : 81) + 30 * room.x, 55 + 30 * room.y);
}

std::shared_ptr<render::ExtSprite> Boot::verticalLink(const scenes::MapNode& room, bool down) {
    // The vertical bar sits at 101 + 30·x, and 30 pixels lower when it points down.
    return utils::ImageUtil::sprite("assets/gui/map/connection_v.png", 101 + 30 * room.x, (down ? 65 : 35) + 30 * room.y);
}

std::shared_ptr<render::ExtSprite> Boot::pageArrowLeft(const scenes::MapNode& room) {
    // The left and right arrows sit at fixed x 84 and x 230 and follow the room's row.
    return utils::ImageUtil::sprite("assets/gui/map/prev_page.png", 84, 52 + 30 * room.y);
}

std::shared_ptr<render::ExtSprite> Boot::pageArrowRight(const scenes::MapNode& room) {
    return utils::ImageUtil::sprite("assets/gui/map/next_page.png", 230, 52 + 30 * room.y);
}

std::shared_ptr<render::ExtSprite> Boot::pageArrowUp(const scenes::MapNode& room) {
    // The up and down arrows sit at fixed y 38 and y 125 and follow the room's column.
    return utils::ImageUtil::sprite("assets/gui/map/page_up.png", 98 + 30 * room.x, 38);
}

std::shared_ptr<render::ExtSprite> Boot::pageArrowDown(const scenes::MapNode& room) {
    return utils::ImageUtil::sprite("assets/gui/map/page_down.png", 98 + 30 * room.x, 125);
}
