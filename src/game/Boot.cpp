#include "game/Boot.hpp"
#include "game/JoystickFile.hpp"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "game/Constants.hpp"
#include "game/Controls.hpp"
#include "game/Main.hpp"
#include "game/Progress.hpp"
#include "game/SaveManager.hpp"
#include "game/Scenes.hpp"
#include "game/scenes/EndingScene.hpp"
#include "game/Util.hpp"
#include "game/NativePreloader.hpp"
#include "game/ObjectInitData.hpp"
#include "game/modules/levelBridges/Door.hpp"
#include "game/scenes/MapEntry.hpp"
#include "game/scenes/MapLink.hpp"
#include "game/scenes/MapMenu.hpp"
#include "game/scenes/MapNode.hpp"
#include "game/utils/SoundUtil.hpp"
#include "platform/core/ClassRegistry.hpp"
#include "platform/core/DynamicObject.hpp"
#include "platform/core/IntKeyMap.hpp"
#include "platform/core/TextTools.hpp"
#include "platform/formats/TiledMap.hpp"
#include "game/gui/GuiController.hpp"
#include "game/modules/visuals/InteractionVisualModule.hpp"
#include "game/render/TextSetup.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/LocaleMenu.hpp"
#include "game/scenes/ControlsMenu.hpp"
#include "game/scenes/HintsMenu.hpp"
#include "game/scenes/PauseMenu.hpp"
#include "game/scenes/AchievementsMenu.hpp"
#include "game/scenes/ArtefactInfo.hpp"
#include "game/scenes/DecorationInfo.hpp"
#include "game/scenes/ArtefactsMenu.hpp"
#include "game/scenes/DiaryMenu.hpp"
#include "game/scenes/OptionsMenu.hpp"
#include "game/scenes/SettingsRecord.hpp"
#include "game/scenes/HintData.hpp"
#include "game/gui/components/SimpleBox.hpp"
#include "game/render/BlitText.hpp"
#include "game/scenes/GlobalScene.hpp"
#include "game/render/ExtSprite.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/utils/ImageUtil.hpp"
#include "game/utils/integrations/IntegrationSteam.hpp"
#include "platform/core/BytesReader.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/FileAccess.hpp"
#include "platform/core/TextTools.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/KeyCodes.hpp"
#include "platform/formats/JsonReader.hpp"
#include "platform/formats/RelaxedJson.hpp"
#include "platform/formats/TmxReader.hpp"
#include "game/objects/BinaryTmxReader.hpp"

std::vector<BootInfo> Boot::bootList() {
    return {
        BootInfo("Controls", &Boot::bootControls),
        BootInfo("Integration", &Boot::bootIntegration),
        BootInfo("Graphics", &Boot::bootGraphics),
        BootInfo("Fonts", &Boot::bootFonts),
        BootInfo("Global config", &Boot::bootGlobalConfig),
        BootInfo("Tile data", &Boot::bootTiles),
        BootInfo("Object data", &Boot::bootObjects),
        BootInfo("Gui", &Boot::bootGui),
        BootInfo("Hints", &Boot::bootHints),
        BootInfo("Diary", &Boot::bootDiary),
        BootInfo("Artefacts", &Boot::bootArtefacts),
        BootInfo("Map config", &Boot::bootInitialMap),
        BootInfo("Music", &Boot::bootMusic),
        BootInfo("UI themes", &Boot::bootUIThemes),
        BootInfo("Map data", &Boot::bootMaps),
        BootInfo("Global map", &Boot::bootGlobalMap),
        BootInfo("Scenes", &Boot::bootScenes),
    };
}

// Defines the input groups of the actions with their default keys and reads the pad settings of
// "joystick.sav" in the current folder (JoystickFile).
void Boot::bootControls() {
    using platform::engine::EngineInput;
    using platform::engine::KeyCodes;
    EngineInput::define("left", {KeyCodes::Left});
    EngineInput::define("right", {KeyCodes::Right});
    EngineInput::define("up", {KeyCodes::Up});
    EngineInput::define("down", {KeyCodes::Down});
    EngineInput::define("jump", {KeyCodes::X});
    EngineInput::define("fire", {KeyCodes::C});
    EngineInput::define("artefacts", {KeyCodes::I});
    EngineInput::define("map", {KeyCodes::M});
    EngineInput::define("hints", {KeyCodes::H});
    EngineInput::define("options", {KeyCodes::O});
    EngineInput::define("diary", {KeyCodes::J});
    EngineInput::define("achievements", {KeyCodes::K});
    EngineInput::define("LT", {KeyCodes::A});
    EngineInput::define("RT", {KeyCodes::D});
    EngineInput::define("back", {KeyCodes::C, KeyCodes::Escape});
    EngineInput::define("pause", {KeyCodes::P});
    EngineInput::define("reset", {KeyCodes::R});
    EngineInput::define("gui", {KeyCodes::Space});

    JoystickFile::load();

    scenes::SettingsRecord::updateMapping();
    modules::visuals::InteractionVisualModule::hotkeyValue = &Controls::hotkeyValue;
}

// Starts the store client, opens the save store "data" in the program's folder once and applies
// its settings.
void Boot::bootIntegration() {
    if (!utils::integrations::IntegrationSteam::init())
        throw platform::core::Error("Integration service initialization error!");
    if (!SaveManager::so) SaveManager::so = utils::CustomSharedObject::getLocal("data", "/");
    SaveManager::loadSettings();
}

void Boot::bootGraphics() {
    utils::ImageUtil::init();
    Main::nextOnce(&utils::ImageUtil::checkSourceTextures);
}

void Boot::bootFonts() { render::TextSetup::loadFonts(); }

void Boot::bootGlobalConfig() {
    using platform::core::Error;
    using platform::core::Value;
    Main::globalConfig = Constants::readConfig("assets/globalConfig.json");
    const std::string path = "assets/achievements.json";
    const Value list = Constants::readConfig(path);
    if (!list.isArray()) throw Error(path + ": the achievement list must be a list");
    std::vector<std::shared_ptr<scenes::Achievement>> achievements;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Value& entry = list[i];
        if (!entry.isObject()) throw Error(path + ", entry " + std::to_string(i) + ": an achievement must be an object");
        achievements.push_back(std::make_shared<scenes::Achievement>(entry.get("id").toText(), entry.get("images").toText(),
                                                                     entry.get("secret").toBool()));
    }
    scenes::AchievementsMenu::data = std::move(achievements);
}

void Boot::bootTiles() {
    const std::string path = "assets/tileConfig.json";
    Constants::addTileTypes(Constants::readConfig(path), path);
}

namespace {

/// Object id (gid minus 1024) to the class name its configuration gives, for the entries whose
/// class the registry lacks: the object registry skips them, and the boot refuses a room that
/// places one.
std::unordered_map<std::int32_t, std::string>& unknownClasses() {
    static std::unordered_map<std::int32_t, std::string> names;
    return names;
}

void noteUnknownClasses(const platform::core::Value& config) {
    unknownClasses().clear();
    if (!config.isArray()) return;
    for (std::size_t i = 0; i < config.size(); ++i) {
        const platform::core::Value& entry = config[i];
        const platform::core::Value pos = entry.get("pos");
        const platform::core::Value module = entry.get("module");
        if (!pos.isArray() || pos.size() < 2 || !module.isText() || !entry.get("cl").isNull()) continue;
        const std::int32_t id = pos[0].toInt() + pos[1].toInt() * 32 - 32;
        if (platform::core::ClassRegistry::findClass(module.asText()))
            unknownClasses().erase(id);
        else
            unknownClasses()[id] = module.asText();
    }
}

/// core::Error naming the room's map and the object when one of its objects has a class the
/// registry lacks or names a diary entry the diary lacks.
void checkRoomObjects(const scenes::MapNode& room) {
    using platform::core::Error;
    if (!room.tmx) return;
    for (const auto& layer : room.tmx->layers) {
        for (const auto& object : layer.objects) {
            // The TMX source names the room even when the compact map was read: that is the file to mend.
            const std::string where =
                "assets/maps/" + room.name + ".tmx, object " + std::to_string(object.id) + " \"" + object.name + "\"";
            if (object.objectType == platform::formats::TiledObjectKind::Tile) {
                const auto unknown = unknownClasses().find(object.gid - 1024);
                if (unknown != unknownClasses().end())
                    throw Error(where + ": the class \"" + unknown->second + "\" is not registered");
            }
            const auto diary = object.properties.find("diary");
            if (diary != object.properties.end() && !scenes::DiaryMenu::diaryNames.count(diary->second))
                throw Error(where + ": the diary entry \"" + diary->second + "\" is not in the diary");
        }
    }
}

}  // namespace

void Boot::bootObjects() {
    const std::string path = "assets/objectConfig.json";
    const platform::core::Value config = Constants::readConfig(path);
    Constants::addObjectData(config, path);
    noteUnknownClasses(config);
}

void Boot::bootGui() {
    if (Main::instance) Main::instance->gui = std::make_shared<gui::GuiController>();
}

namespace {

/// The text of `field` of a table entry; a clear error naming the entry when it is not a text.
std::string textField(const platform::core::Value& entry, const char* field, const std::string& where) {
    const platform::core::Value v = entry.get(field);
    if (!v.isText()) throw platform::core::Error(where + ": \"" + field + "\" must be a text");
    return v.asText();
}

}  // namespace

void Boot::bootHints() {
    using platform::core::Error;
    using platform::core::Value;
    hintMain = 0;
    const std::string path = "assets/gui/hints/hints.json";
    const Value config = Constants::readConfig(path);
    const Value list = config.get("hints");
    if (!list.isArray()) throw Error(path + ": \"hints\" must be a list");
    const Value mainName = config.get("main");
    hints.clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Value& h = list[i];
        const std::string entry = path + ", hint " + std::to_string(i);
        if (!h.isObject()) throw Error(entry + ": a hint must be an object");
        const std::string name = textField(h, "name", entry);
        const std::string image = textField(h, "image", entry);
        auto picture = utils::ImageUtil::autoSprite(image);
        if (!picture) throw Error(entry + ": no picture named " + image);
        auto hitbox = std::make_shared<gui::components::SimpleBox>(0, 0, picture->width, picture->height);
        hints.push_back(std::make_shared<scenes::HintData>(name, textField(h, "desc", entry), picture, hitbox));
        picture->centerRelatively(16, 16, 36 * static_cast<int>(i), 0);
        if (mainName.isText() && mainName.asText() == name) hintMain = static_cast<std::int32_t>(i);
    }
}

void Boot::bootDiary() {
    using platform::core::Error;
    using platform::core::TextTools;
    using platform::core::Value;
    scenes::DiaryMenu::diary.clear();
    scenes::DiaryMenu::diaryNames.clear();
    defaultDiary = "";
    const std::string listPath = "assets/diary.json";
    const Value names = Constants::readConfig(listPath);
    if (!names.isArray()) throw Error(listPath + ": the diary must be a list of entry names");
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!names[i].isText()) throw Error(listPath + ", entry " + std::to_string(i) + ": an entry name must be a text");
        const std::string name = names[i].asText();
        const std::string path = "assets/diary/" + name + ".txt";
        const std::vector<std::string> lines =
            TextTools::split(platform::display::AssetAccess::instance().getText(path), "\n");
        std::size_t next = 0;
        bool unlocked = false;
        if (!lines.empty() && TextTools::trim(lines[0]) == "!") {
            ++next;
            unlocked = true;
            defaultDiary = name;
        }
        if (lines.size() < next + 2) throw Error(path + ": the icon and picture lines are missing");
        std::shared_ptr<render::ExtStamp> icon, display;
        try {
            icon = utils::ImageUtil::stamp(TextTools::trim(lines[next]));
            display = utils::ImageUtil::stamp(TextTools::trim(lines[next + 1]));
        } catch (const Error& e) {
            throw Error(path + ": " + e.what());
        }
        next += 2;

        // Two empty lines in a row close a page; a single one is a line break within it.
        std::vector<std::string> pages;
        std::string page;
        bool lastEmpty = false;
        const auto closePage = [&] {
            if (!page.empty()) pages.push_back(render::BlitText::wordWrapText(page, "hooge", 150));
            page.clear();
        };
        for (std::size_t l = next; l < lines.size(); ++l) {
            const std::string t = TextTools::trim(lines[l]);
            if (t.empty() && lastEmpty) {
                closePage();
                lastEmpty = false;
                continue;
            }
            lastEmpty = t.empty();
            page = page.empty() ? t : page + "\n" + t;
        }
        closePage();

        auto hitbox = std::make_shared<gui::components::SimpleBox>(0, 0, icon->width, icon->height);
        auto entry = std::make_shared<scenes::DiaryEntry>(name, unlocked, icon, display, std::move(pages), hitbox);
        scenes::DiaryMenu::diary.push_back(entry);
        scenes::DiaryMenu::diaryNames[name] = entry;
    }
}

void Boot::bootArtefacts() {
    using platform::core::Error;
    using platform::core::Value;
    artefacts.clear();
    const std::string path = "assets/artefacts.json";
    const Value table = Constants::readConfig(path);
    if (!table.isArray()) throw Error(path + ": the artefact table must be a list");
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Value& a = table[i];
        const std::string entry = path + ", entry " + std::to_string(i);
        if (!a.isObject()) throw Error(entry + ": an artefact must be an object");
        const std::string type = textField(a, "type", entry);
        const std::string asset = textField(a, "asset", entry);
        std::shared_ptr<render::ExtStamp> shadow, display;
        std::shared_ptr<render::ExtSprite> preview;
        try {
            const std::string shadowName = asset + "_shadow.png";
            shadow = utils::ImageUtil::stamp(utils::ImageUtil::hasImage(shadowName) ? shadowName
                                                                                     : utils::ImageUtil::WHITE_PICTURE);
            display = utils::ImageUtil::stamp(asset + ".png");
            const Value image = a.get("image");
            preview = utils::ImageUtil::autoSprite(image.isText() ? std::optional<std::string>(image.asText())
                                                                  : std::nullopt);
        } catch (const Error& e) {
            throw Error(entry + ": " + e.what());
        }
        if (preview) {
            preview->x = 19;
            preview->y = 41;
        }
        for (const auto& picture : {shadow, display}) {
            picture->x = (19 - picture->width) * 0.5;
            picture->y = (19 - picture->height) * 0.5;
        }
        const std::int32_t x = a.get("x").toInt();
        const std::int32_t y = a.get("y").toInt();
        auto hitbox = std::make_shared<gui::components::SimpleBox>(30.0 * (x + 2), 30.0 * y + 16, 19, 19);
        auto info = std::make_shared<scenes::ArtefactInfo>(type, shadow, display, preview, a.get("hidden").toInt() != 0,
                                                           hitbox, x - 1, y - 1);
        info->asset = asset;
        const Value displayPos = a.get("display_pos");
        if (!displayPos.isNull()) {
            if (!displayPos.isArray() || displayPos.size() < 2)
                throw Error(entry + ": \"display_pos\" must be a list of two integers");
            info->display_x = displayPos[0].toInt();
            info->display_y = displayPos[1].toInt();
        }
        if (a.get("item").toInt() != 0) info->item = utils::structs::InventoryItem::TArtefact(info);
        const auto decoration = [&](const std::string& key) -> std::shared_ptr<scenes::DecorationInfo> {
            if (!a.has(key)) return nullptr;
            return std::make_shared<scenes::DecorationInfo>(a.get(key).toText(), a.get(key + "_x").toInt(),
                                                            a.get(key + "_y").toInt());
        };
        info->activate = decoration("activate");
        info->done = decoration("done");
        info->inactive = decoration("inactive");
        artefacts.push_back(info);
        // A later artefact of the same name takes the earlier one's place in the map.
        Progress::artefacts.set(info->name, Value(info));
    }
}

namespace {

constexpr const char* MAP_CONFIG_PATH = "assets/map.json";

std::string mapEntryName(const char* member, std::size_t index) {
    return std::string(MAP_CONFIG_PATH) + ", \"" + member + "\" entry " + std::to_string(index);
}

/// The world-map configuration, which must be an object.
const platform::core::DynamicObject& mapConfigObject() {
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
    if (table.isNull()) return {};
    if (!table.isObject())
        throw platform::core::Error(std::string(MAP_CONFIG_PATH) + ": \"" + member + "\" must be an object");
    return table.asObject()->fields();
}

bool isLadder(std::int32_t gid) {
    const auto found = Constants::TILE_TYPES.find(gid);
    if (found == Constants::TILE_TYPES.end()) return false;
    return std::find(found->second.begin(), found->second.end(), "ladder") != found->second.end();
}

}  // namespace

void Boot::bootInitialMap() { mapConfig = Constants::readConfig(MAP_CONFIG_PATH); }

void Boot::bootMusic() {
    const auto entries = optionalTable("music");
    const int total = static_cast<int>(entries.size());
    int done = 0;
    for (const auto& [name, path] : entries) {
        utils::SoundUtil::musicList.set(name, platform::core::Value(path.toText()));
        ++done;
        NativePreloader::setSubstate("Music " + std::to_string(done) + ":" + std::to_string(total), done, total);
    }
}

void Boot::bootUIThemes() {
    scenes::MapMenu::uiPath.clear();
    for (const auto& [name, folder] : optionalTable("ui"))
        scenes::MapMenu::uiPath.set(name, platform::core::Value(folder.toText()));
}

void Boot::bootMaps() {
    using platform::core::Error;
    using platform::core::TextTools;
    using platform::core::Value;
    using scenes::MapMenu;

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
        for (const std::string& line : TextTools::split(trim(pages[p].asText()), "\n")) {
            std::int32_t column = 0;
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
        entry.set("n", Value(key));
        const auto position = positions.find(key);
        if (position == positions.end()) continue;
        if (!entry.get("name").isText()) throw Error(entryName + ": \"name\" must be a text");
        const std::string name = entry.get("name").asText();

        const auto [c, r] = position->second;
        const std::int32_t px = c / 5, py = r / 3;
        const std::int32_t x = c - 5 * px, y = r - 3 * py;

        const Value artefactName = entry.get("artefact");
        std::shared_ptr<render::ExtStamp> node, nodeVisited;
        if (!artefactName.isNull()) {
            if (!artefactName.isText()) throw Error(entryName + " (" + name + "): \"artefact\" must be a text");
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
            mark->x = (15 - node->width) * 0.5 + 95 + 30 * x;
            mark->y = (15 - node->height) * 0.5 + 49 + 30 * y;
        }

        const Value previewName = entry.get("preview");
        const Value ambient = entry.get("ambient");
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
    if (room->x < 0 || room->x >= MapEntry::COLUMNS || room->y < 0 || room->y >= MapEntry::ROWS)
        throw platform::core::Error("Boot.insert: " + room->name + ": the cell " + std::to_string(room->x) + ", " +
                                    std::to_string(room->y) + " is not on a page of 5 x 3 cells");
    scenes::MapMenu::index.set(room->name, Value(room));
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
    page->grid[static_cast<std::size_t>(room->x)][static_cast<std::size_t>(room->y)] = room;
}

// Reads the room's map once: the compact binary file when the manifest lists one, else the TMX
// document; objects are then moved to their top-left corners.
void Boot::bootMap(const std::shared_ptr<scenes::MapNode>& room) {
    using platform::core::Error;
    if (!room) throw Error("Boot.bootMap: no room given");
    if (room->tmx) return;
    const auto& assets = platform::display::AssetAccess::instance();
    const std::string binaryPath = "assets/maps2/" + room->name + ".tmb";
    const std::string textPath = "assets/maps/" + room->name + ".tmx";
    platform::formats::TiledMap map;
    if (assets.exists(binaryPath)) {
        platform::core::BytesReader reader(assets.getBytes(binaryPath));
        try {
            map = objects::BinaryTmxReader::run(reader);
        } catch (const Error& e) {
            throw Error(binaryPath + ": " + e.what());
        }
    } else if (assets.exists(textPath)) {
        map = platform::formats::TmxReader::fromText(assets.getText(textPath), textPath);
    } else {
        throw Error("The room \"" + room->name + "\" has no map: neither " + binaryPath + " nor " + textPath + " exists");
    }
    platform::formats::TmxReader::fixObjectPlacement(map);
    room->tmx = std::make_shared<platform::formats::TiledMap>(std::move(map));
}


std::string Boot::trim(std::string_view text) {
    std::string out = platform::core::TextTools::trim(text);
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
    const platform::core::Value leftDoor = platform::core::ValueConvert<Direction>::to(Direction::Left);
    const platform::core::Value rightDoor = platform::core::ValueConvert<Direction>::to(Direction::Right);
    const platform::core::ClassInfo& doorClass = modules::levelBridges::Door::staticClass();

    for (const auto& room : nodes) {
        bootMap(room);
        checkRoomObjects(*room);
        const std::int32_t px = room->px, py = room->py, x = room->x, y = room->y;
        const auto left = x == 0 ? MapMenu::mapAt(px - 1, py, 4, y) : MapMenu::mapAt(px, py, x - 1, y);
        const auto right = x == 4 ? MapMenu::mapAt(px + 1, py, 0, y) : MapMenu::mapAt(px, py, x + 1, y);
        const auto up = y == 0 ? MapMenu::mapAt(px, py - 1, x, 2) : MapMenu::mapAt(px, py, x, y - 1);
        const auto down = y == 2 ? MapMenu::mapAt(px, py + 1, x, 0) : MapMenu::mapAt(px, py, x, y + 1);

        for (const auto& layer : room->tmx->layers) {
            if (layer.kind == TiledLayerKind::Object) {
                // Every door facing a neighbour makes the link anew, so the last one processed owns it.
                for (const auto& object : layer.objects) {
                    if (object.objectType != TiledObjectKind::Tile) continue;
                    const auto found = Constants::OBJECT_DATA.find(object.gid - 1024);
                    if (found == Constants::OBJECT_DATA.end() || !found->second || found->second->module != &doorClass)
                        continue;
                    const platform::core::Value dir =
                        found->second->args.empty() ? platform::core::Value() : found->second->args[0];
                    if (dir == leftDoor && left) {
                        auto link = std::make_shared<MapLink>(
                            room, left, left->px != px ? pageArrowLeft(*room) : horizontalLink(*room, false));
                        room->left = link;
                        left->right = link;
                    } else if (dir == rightDoor && right) {
                        auto link = std::make_shared<MapLink>(
                            room, right, right->px != px ? pageArrowRight(*room) : horizontalLink(*room, true));
                        room->right = link;
                        right->left = link;
                    }
                }
            } else if (layer.kind == TiledLayerKind::Tile) {
                if ((room->top && room->bottom) || !layer.data) continue;
                const bool scanTop = up && !room->top;
                const bool scanBottom = down && !room->bottom;
                if (!scanTop && !scanBottom) continue;
                const auto& tiles = layer.data->tiles;
                if (tiles.size() < 160)
                    throw platform::core::Error("Boot.bootGlobalMap: " + room->name + ", layer \"" + layer.name +
                                                "\": a room's tile layer must hold 16 x 10 tiles, it holds " +
                                                std::to_string(tiles.size()));
                // A vertical link is made once: the room at the other end then finds its side taken.
                if (scanTop) {
                    for (std::size_t i = 0; i < 16; ++i) {
                        if (!isLadder(tiles[i].gid)) continue;
                        auto link = std::make_shared<MapLink>(room, up,
                                                              up->py != py ? pageArrowUp(*room) : verticalLink(*room, false));
                        room->top = link;
                        up->bottom = link;
                        break;
                    }
                }
                if (scanBottom) {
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
    return utils::ImageUtil::sprite("assets/gui/map/connection_h.png", (right ? 111 : 81) + 30 * room.x, 55 + 30 * room.y);
}

std::shared_ptr<render::ExtSprite> Boot::verticalLink(const scenes::MapNode& room, bool down) {
    return utils::ImageUtil::sprite("assets/gui/map/connection_v.png", 101 + 30 * room.x, (down ? 65 : 35) + 30 * room.y);
}

std::shared_ptr<render::ExtSprite> Boot::pageArrowLeft(const scenes::MapNode& room) {
    return utils::ImageUtil::sprite("assets/gui/map/prev_page.png", 84, 52 + 30 * room.y);
}

std::shared_ptr<render::ExtSprite> Boot::pageArrowRight(const scenes::MapNode& room) {
    return utils::ImageUtil::sprite("assets/gui/map/next_page.png", 230, 52 + 30 * room.y);
}

std::shared_ptr<render::ExtSprite> Boot::pageArrowUp(const scenes::MapNode& room) {
    return utils::ImageUtil::sprite("assets/gui/map/page_up.png", 98 + 30 * room.x, 38);
}

std::shared_ptr<render::ExtSprite> Boot::pageArrowDown(const scenes::MapNode& room) {
    return utils::ImageUtil::sprite("assets/gui/map/page_down.png", 98 + 30 * room.x, 125);
}

void Boot::bootScenes() {
    Scenes::global = std::make_shared<scenes::GlobalScene>();
    PM_TRACE("GlobalScene");
    scenes::DiaryMenu::i = std::make_shared<scenes::DiaryMenu>();
    Controls::diaryMenu = scenes::DiaryMenu::i;
    PM_TRACE("DiaryMenu");
    scenes::ArtefactsMenu::i = std::make_shared<scenes::ArtefactsMenu>();
    Controls::artefactsMenu = scenes::ArtefactsMenu::i;
    PM_TRACE("ArtefactsMenu");
    Controls::mapMenu = scenes::MapMenu::create();
    PM_TRACE("MapMenu");
    scenes::OptionsMenu::i = std::make_shared<scenes::OptionsMenu>();
    PM_TRACE("OptionsMenu");
    scenes::HintsMenu::create();
    PM_TRACE("HintsMenu");
    scenes::EndingScene::create();
    PM_TRACE("EndingScene");
    scenes::AchievementsMenu::create();
    PM_TRACE("AchievementsMenu");
    Scenes::pause = std::make_shared<scenes::PauseMenu>();
    Controls::pauseScene = Scenes::pause;
    PM_TRACE("PauseMenu");
    Scenes::locales = std::make_shared<scenes::LocaleMenu>();
    PM_TRACE("LocaleMenu");
    Scenes::controls = std::make_shared<scenes::ControlsMenu>();
    PM_TRACE("ControlsMenu");
    scenes::GameScene::create();
    PM_TRACE("GameScene");
}

void Boot::start() {
    if (!Main::instance) throw platform::core::Error("Boot.start: the main object does not exist");
    if (!scenes::GameScene::i) throw platform::core::Error("Boot.start: the in-game scene was not made");
    Main::instance->bootReady = true;
    if (Scenes::global) {
        Scenes::global->updateBackgroundSize();
        Util::updateBackgroundSize = [] {
            if (Scenes::global) Scenes::global->updateBackgroundSize();
        };
    }
    Main::instance->set_scene(scenes::GameScene::i);
    SaveManager::load();
}
