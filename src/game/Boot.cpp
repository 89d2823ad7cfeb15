#include "game/Boot.hpp"

#include "game/Constants.hpp"
#include "game/Controls.hpp"
#include "game/Main.hpp"
#include "game/Progress.hpp"
#include "game/SaveManager.hpp"
#include "game/Scenes.hpp"
#include "game/Util.hpp"
#include "game/gui/GuiController.hpp"
#include "game/modules/visuals/InteractionVisualModule.hpp"
#include "game/render/TextSetup.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/AchievementsMenu.hpp"
#include "game/scenes/ArtefactInfo.hpp"
#include "game/scenes/GlobalScene.hpp"
#include "game/render/ExtSprite.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/utils/ImageUtil.hpp"
#include "game/utils/integrations/IntegrationSteam.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/FileAccess.hpp"
#include "platform/core/TraceLog.hpp"
#include "platform/display/AssetAccess.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/KeyCodes.hpp"
#include "platform/formats/JsonReader.hpp"
#include "platform/formats/RelaxedJson.hpp"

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
// "joystick.sav" in the current folder, writing its default text when there is none. A key the
// file lacks (or holds as null) leaves its setting at the value it had.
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

    const std::string path = "joystick.sav";
    if (platform::core::FileAccess::exists(path)) {
        const platform::core::Value settings =
            platform::formats::JsonReader::parse(platform::core::FileAccess::readText(path));
        const auto readInt = [&settings](const char* key, int& into) {
            const platform::core::Value v = settings.get(key);
            if (!v.isNull()) into = v.toInt();
        };
        readInt("JOY_LT", Controls::LT);
        readInt("JOY_RT", Controls::RT);
        readInt("JOY_A", Controls::JOY_A);
        readInt("JOY_B", Controls::JOY_B);
        readInt("JOY_X", Controls::JOY_X);
        readInt("JOY_Y", Controls::JOY_Y);
        const platform::core::Value timeout = settings.get("AXIS_TIMEOUT");
        if (!timeout.isNull()) Controls::AXIS_TIMEOUT = timeout.isNumber() ? timeout.toFloat() : 0;
    } else {
        platform::core::FileAccess::writeText(path,
                                              "{  \"JOY_LT\": 4,\r\n"
                                              "  \"JOY_RT\": 5,\r\n"
                                              "  \"JOY_SELECT\": 6,\r\n"
                                              "  \"JOY_START\": 7,\r\n"
                                              "  \"JOY_A\": 0,\r\n"
                                              "  \"JOY_B\": 1,\r\n"
                                              "  \"JOY_X\": 2,\r\n"
                                              "  \"JOY_Y\": 3,\r\n"
                                              "  \"AXIS_TIMEOUT\": 0.3\r\n"
                                              "}");
    }

    // Minimal: the settings screen's mapping update is not here yet; its "keyboardControls"
    // group is all keys of the defined groups together.
    std::vector<int> allKeys;
    for (const auto& [group, keys] : EngineInput::groups())
        if (group != "keyboardControls") allKeys.insert(allKeys.end(), keys.begin(), keys.end());
    EngineInput::define("keyboardControls", std::move(allKeys));
    modules::visuals::InteractionVisualModule::hotkeyValue = &Controls::hotkeyValue;
}

// Starts the store client, opens the save store "data" in the program's folder once and applies
// its settings (minimal: the settings record is not applied yet).
void Boot::bootIntegration() {
    if (!utils::integrations::IntegrationSteam::init())
        throw platform::core::Error("Integration service initialization error!");
    if (!SaveManager::so) SaveManager::so = utils::CustomSharedObject::getLocal("data", "/");
}

void Boot::bootGraphics() {
    utils::ImageUtil::init();
    Main::nextOnce(&utils::ImageUtil::checkSourceTextures);
}

void Boot::bootFonts() { render::TextSetup::loadFonts(); }

void Boot::bootGlobalConfig() {
    using platform::core::Error;
    using platform::core::Value;
    Main::globalConfig =
        platform::formats::RelaxedJson::parse(platform::display::AssetAccess::instance().getText("assets/globalConfig.json"));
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

void Boot::bootObjects() {
    const std::string path = "assets/objectConfig.json";
    Constants::addObjectData(Constants::readConfig(path), path);
}

void Boot::bootGui() {
    if (Main::instance) Main::instance->gui = std::make_shared<gui::GuiController>();
}

// Minimal: reads the hint records for the hints screen.
void Boot::bootHints() {}

// Minimal: reads the diary pages for the diary screen.
void Boot::bootDiary() {}

// Minimal: the shelf hit boxes, the pedestal decorations and the list of records in file order
// for the artefacts screen are not made yet.
void Boot::bootArtefacts() {
    using platform::core::Error;
    using platform::core::Value;
    const std::string path = "assets/artefacts.json";
    const Value table = Constants::readConfig(path);
    if (!table.isArray()) throw Error(path + ": the artefact table must be a list");
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Value& a = table[i];
        const std::string entry = path + ", entry " + std::to_string(i);
        if (!a.isObject()) throw Error(entry + ": an artefact must be an object");
        if (!a.get("type").isText() || !a.get("asset").isText())
            throw Error(entry + ": \"type\" and \"asset\" must be texts");
        auto info = std::make_shared<scenes::ArtefactInfo>(a.get("type").asText());
        info->asset = a.get("asset").asText();
        try {
            const std::string shadowName = info->asset + "_shadow.png";
            info->shadow = utils::ImageUtil::stamp(utils::ImageUtil::hasImage(shadowName) ? shadowName
                                                                                          : utils::ImageUtil::WHITE_PICTURE);
            info->display = utils::ImageUtil::stamp(info->asset + ".png");
            const Value image = a.get("image");
            info->preview = utils::ImageUtil::autoSprite(image.isText() ? std::optional<std::string>(image.asText())
                                                                        : std::nullopt);
        } catch (const Error& e) {
            throw Error(entry + ": " + e.what());
        }
        if (info->preview) {
            info->preview->x = 19;
            info->preview->y = 41;
        }
        for (const auto& picture : {info->shadow, info->display}) {
            picture->x = (19 - picture->width) * 0.5;
            picture->y = (19 - picture->height) * 0.5;
        }
        info->hidden = a.get("hidden").toBool();
        info->x = a.get("x").toInt() - 1;
        info->y = a.get("y").toInt() - 1;
        const Value displayPos = a.get("display_pos");
        if (!displayPos.isNull()) {
            info->display_x = displayPos[0].toInt();
            info->display_y = displayPos[1].toInt();
        }
        if (a.get("item").toBool()) info->item = utils::structs::InventoryItem::TArtefact(info);
        // A later artefact of the same name takes the earlier one's place.
        Progress::artefacts.set(info->name, Value(info));
    }
}

// Minimal: reads the world-map configuration "assets/map.json".
void Boot::bootInitialMap() {}

// Minimal: reads the music list, reporting each entry to the preloader as sub-progress.
void Boot::bootMusic() {}

// Minimal: reads the interface themes of the rooms.
void Boot::bootUIThemes() {}

// Minimal: reads every room's map once and keeps it in the room's node.
void Boot::bootMaps() {}

// Minimal: places the rooms on the world-map pages and derives the links between neighbours.
void Boot::bootGlobalMap() {}

void Boot::bootScenes() {
    Scenes::global = std::make_shared<scenes::GlobalScene>();
    PM_TRACE("GlobalScene");
    // Minimal: the diary, artefacts, world-map, settings, hints, ending, achievements, pause,
    // locale and controls screens are made here, in that order, once they exist.
    scenes::GameScene::i = std::make_shared<scenes::GameScene>();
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
