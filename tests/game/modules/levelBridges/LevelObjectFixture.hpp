#pragma once
// Test support for the level objects: the main object driving the in-game scene frame by frame,
// the room test world with the level-object classes added to its object registry, the pictures
// the objects draw (in the test atlas), locale tables in memory, a recorder of the sounds played,
// an inventory, and rooms built from in-memory maps through the scene's own room loading.

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/LocaleImpl.hpp"
#include "game/gui/GuiController.hpp"
#include "game/MainTestSupport.hpp"
#include "game/Progress.hpp"
#include "game/UnicodeTools.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/MoveableModule.hpp"
#include "game/modules/visuals/SfxModule.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/objects/RoomFixture.hpp"
#include "game/scenes/AchievementsMenu.hpp"
#include "game/scenes/ArtefactInfo.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/scenes/MapMenu.hpp"
#include "game/scenes/MapNode.hpp"
#include "game/objects/TextDisplay.hpp"
#include "game/utils/InventoryManager.hpp"
#include "game/utils/Scripter.hpp"
#include "game/utils/SoundUtil.hpp"
#include "platform/core/ClassRegistry.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/engine/EngineSound.hpp"

namespace levelobjects {

using namespace roomtest;
using EntityPtr = std::shared_ptr<objects::ModularEntity>;
using Texts = std::vector<std::string>;

// Object ids of the level objects in the test registry.
constexpr int DOOR_LEFT = 40, DOOR_RIGHT = 41, DOOR_LEFT_CLOSED = 42, DOOR_UP = 43, WARP = 44, TRIGGER = 45,
              SCROLL = 46, TEXT_SIGN = 47, INTERACTOR = 48, CHARACTER = 49, INFO_SIGN = 50, VISUAL = 51, LASER_LEFT = 52;

class LevelObjectTest : public main_test::MainFixture {
protected:
    void SetUp() override {
        MainFixture::SetUp();
        world.install();
        using platform::core::Value;
        const auto enumArg = [](const char* name) { return Value(std::string("@utils.struct.Direction.") + name); };
        registerObject(DOOR_LEFT, "modules.levelBridges.Door", {enumArg("Left")});
        registerObject(DOOR_RIGHT, "modules.levelBridges.Door", {enumArg("Right")});
        registerObject(DOOR_LEFT_CLOSED, "modules.levelBridges.Door", {enumArg("Left"), Value(false)});
        registerObject(DOOR_UP, "modules.levelBridges.Door", {enumArg("Up")});
        registerObject(WARP, "modules.levelBridges.WarpZone", {});
        registerObject(TRIGGER, "modules.interactive.Trigger", {});
        registerObject(SCROLL, "modules.interactive.Scroll", {});
        registerObject(TEXT_SIGN, "modules.interactive.TextSign", {});
        registerObject(INTERACTOR, "modules.interactive.ScriptedInteractor", {});
        registerObject(CHARACTER, "modules.interactive.NPC", {});
        registerObject(INFO_SIGN, "modules.interactive.InformationSign", {});
        registerObject(VISUAL, "modules.visuals.ScriptableVisual", {});
        registerObject(LASER_LEFT, "modules.interactive.Laser", {enumArg("Left")});
        putPictures();
        putLocale();

        previousPlayer = modules::visuals::SfxModule::playSound;
        modules::visuals::SfxModule::playSound = [this](const platform::core::Value& sound, double) {
            const auto engineSound = sound.as<platform::engine::EngineSound>();
            sounds.push_back(engineSound ? engineSound->path : sound.toText());
        };
        scenes::AchievementsMenu::data = {std::make_shared<scenes::Achievement>("DIZZY")};

        make();
        main->gui = std::make_shared<gui::GuiController>();
        main->bootReady = true;
        game = scenes::GameScene::create();
        game->firstBoot = false;
        main->set_scene(game);
        frame();
        game->player->mildReset();
        game->player->grid->setPos(0, 0);
    }
    void TearDown() override {
        // The trace tells why a room could not be built.
        if (HasFailure())
            for (const auto& line : consoleLines()) std::cerr << "trace: " << line << "\n";
        utils::Scripter::instance = nullptr;
        game->removeAll();
        game->updateLists();
        game->map->clear();
        game.reset();
        modules::visuals::SfxModule::playSound = previousPlayer;
        utils::SoundUtil::sfxCache2.clear();
        utils::SoundUtil::musicList.clear();
        utils::SoundUtil::activeMusic.reset();
        scenes::AchievementsMenu::data.clear();
        scenes::MapMenu::index.clear();
        Progress::artefacts.clear();
        Progress::memo.clear();
        Progress::inventory = nullptr;
        LocaleImpl::tongue = nullptr;
        MainFixture::TearDown();
        world.uninstall();
    }

    void registerObject(int id, const char* className, std::vector<platform::core::Value> args) {
        const auto* cls = platform::core::ClassRegistry::findClass(className);
        ASSERT_NE(cls, nullptr) << className;
        // Enumeration arguments are written as in the object configuration.
        for (auto& arg : args) {
            if (arg.isText() && arg.asText().starts_with("@")) {
                const std::string text = arg.asText().substr(1);
                const auto point = text.rfind('.');
                const auto* info = platform::core::ClassRegistry::findEnum(text.substr(0, point));
                ASSERT_NE(info, nullptr) << text;
                arg = info->make(text.substr(point + 1));
            }
        }
        Constants::OBJECT_DATA[id] = std::make_shared<ObjectInitData>(cls, std::move(args));
    }

    /// The pictures, each a region of its own size on the test sheet.
    void putPictures() {
        int x = 0;
        const auto put = [&](const std::string& name, int w, int h, int frames = 1) {
            auto list = std::make_shared<utils::ImageFrameArray>();
            for (int f = 0; f < frames; ++f) {
                list->push_back(std::make_shared<utils::ImageFrame>(region(world.sheet, x, 0, w, h), 100));
                x += w;
            }
            utils::ImageUtil::index.set(name, utils::SharedFrames(list));
        };
        put("assets/objects/door_open.png", 16, 20);
        put("assets/objects/door_closed.png", 16, 20);
        put("assets/objects/door_frame.png", 16, 20);
        put("assets/objects/key.png", 8, 8);
        put("assets/objects/decor_mark.png", 6, 3);
        put("assets/objects/warp.png", 16, 16);
        put("assets/objects/warp_appear.gif", 16, 16, 3);
        put("assets/objects/unknown.gif", 8, 8);
        put("assets/objects/scroll.png", 12, 10);
        put("assets/gui/sign/bg.png", 32, 16);
        put("assets/gui/sign/scroll.png", 24, 16);
        put("assets/signs/map.png", 20, 12);
        put("assets/chars/sage.gif", 10, 20);
        put("assets/chars/ghost.png", 12, 14);
        put("assets/custom/gate_open.png", 16, 16);
        put("assets/custom/gate_closed.png", 16, 16);
        put("assets/decor/lamp_off.png", 8, 8);
        put("assets/decor/lamp_on.png", 8, 8);
        put("assets/decor/lamp_start.gif", 8, 8, 3);
        put("assets/decor/lamp_blink.gif", 8, 8, 2);
        put("assets/objects/laser_ray.gif", 64, 10, 2);
        put("assets/objects/laser_side.gif", 8, 8);
    }

    /// Locale tables: "data" and "auto" for English.
    void putLocale() {
        world.assets->put("assets/locales/index.xml",
                          "<data><file id=\"data\" value=\"strings.tsv\"/><file id=\"auto\" value=\"auto.tsv\"/>"
                          "<locale id=\"en-US\" is_default=\"true\"/></data>");
        world.assets->put("assets/locales/en-US/strings.tsv",
                          "key\ten\n#NEED_KEY\tA key is needed\n#NEED_LAMP\tA lamp is needed\n");
        world.assets->put("assets/locales/en-US/auto.tsv", autoTexts);
        LocaleImpl::prefferLanguage = "en-US";
        LocaleImpl::init();
    }
    /// The "auto" table; a test may change it before SetUp runs.
    std::string autoTexts = "key\ten\n";

    /// A map record "Lamp" whose inventory item takes a slot, and the same for "Key"-less tests.
    std::shared_ptr<scenes::ArtefactInfo> artefact(const std::string& name) {
        auto record = std::make_shared<scenes::ArtefactInfo>(name);
        record->item = utils::structs::InventoryItem::TArtefact(record);
        Progress::artefacts.set(name, platform::core::Value(record));
        return record;
    }

    static constexpr double DT = 0.02;
    void frame() { main->frame(DT); }
    void advance(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds / DT + 0.5); i < n; ++i) frame();
    }

    /// A room with a floor on row 8 and the given objects, registered in the world map's index.
    std::shared_ptr<scenes::MapNode> makeRoom(const std::string& name, std::vector<TiledObject> objects) {
        std::vector<std::tuple<int, int, int>> floor;
        for (int c = 0; c < 16; ++c) floor.emplace_back(c, 8, GROUND);
        auto node = std::make_shared<scenes::MapNode>(name, 1, nullptr, std::nullopt);
        node->tmx = roomMap({tileLayer("ground", floor), objectLayer("objects", std::move(objects))});
        scenes::MapMenu::index.set(name, platform::core::Value(node));
        return node;
    }
    /// Builds the room and lets a frame pass.
    void enter(const std::shared_ptr<scenes::MapNode>& room) {
        game->loadMap(room);
        frame();
    }
    /// A map object standing on cell (column, row).
    static TiledObject at(int id, int objectId, int column, int row, TiledProperties properties = {},
                          std::string name = "") {
        return tileObject(id, objectId, column * 16, row * 16, std::move(name), "", std::move(properties));
    }
    /// The level object of class T of the room object with that id.
    template <class T>
    std::shared_ptr<T> object(int id) const {
        const auto found = game->guids.find(id);
        if (found == game->guids.end()) return nullptr;
        return found->second->getFast<T>();
    }

    bool inScene(const std::shared_ptr<platform::engine::EngineEntity>& e) const { return e->get_scene() == game.get(); }
    std::pair<int, int> heroCell() const { return {game->player->grid->rawGridX, game->player->grid->rawGridY}; }
    /// The hero walks one cell sideways with its movement component alone, and the step ends.
    void step(int dx) {
        game->player->movement->move(heroCell().first + dx, heroCell().second);
        for (int i = 0; i < 30 && game->player->movement->moving; ++i) frame();
    }
    /// The hero put on the cell; entering it raises the contacts there.
    void arrive(int column, int row) { game->player->grid->setPos(column, row); }
    /// The text on the banner (upper-cased), emptied by clearBanner.
    const std::string& banner() const { return game->textDisp->text; }
    /// A text as the banner shows it (upper-cased as far as the case tables go).
    static std::string onBanner(const std::string& text) { return UnicodeTools::lookup(text, UnicodeTools::lowerToUpper); }
    void clearBanner() { game->textDisp->text.clear(); }

    RoomWorld world;
    std::shared_ptr<scenes::GameScene> game;
    std::vector<std::string> sounds;
    modules::visuals::SfxModule::SoundPlayer previousPlayer;
};

}  // namespace levelobjects
