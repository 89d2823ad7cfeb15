#pragma once
// A small world for the hero: a main object driving the in-game scene frame by frame (so the
// deferred calls of Main.next run at the start of each frame and deferred animations switch at
// each drawing), an atlas of hero pictures with known frame counts and delays, the hero's six
// looks, the "player" configuration, input groups on letter keys, a recorder of the sounds the
// hero plays, and helpers to put tiles, crates and objects on the 16 x 10 room.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/scenes/SceneSupport.hpp"
#include "game//Main.hpp"
#include "game/MainTestSupport.hpp"
#include "game/Progress.hpp"
#include "game/modules/PlayerModule.hpp"
#include "game/modules/base/GravityModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/InteractionModule.hpp"
#include "game/modules/base/MoveableModule.hpp"
#include "game/modules/base/PushableModule.hpp"
#include "game/modules/base/SolidModule.hpp"
#include "game/modules/technical/PlayerControls.hpp"
#include "game/modules/visuals/SfxModule.hpp"
#include "game/objects/GameMap.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/objects/MapLoader.hpp"
#include "game/objects/RoomFixture.hpp"
#include "game/objects/Tile.hpp"
#include "game/render/ComplexAnimation.hpp"
#include "game/scenes/AchievementsMenu.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/utils/AtlasFixture.hpp"
#include "game/utils/ImageUtil.hpp"
#include "platform/engine/EngineGlobals.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/EngineSound.hpp"
#include "platform/engine/KeyCodes.hpp"
#include "platform/formats/RelaxedJson.hpp"

namespace herotest {

using EntityPtr = std::shared_ptr<objects::ModularEntity>;
using Hero = modules::PlayerModule;
using Texts = std::vector<std::string>;
using platform::engine::KeyCodes;

/// One hero animation: its picture's frame count and the delay of every frame (ms).
struct Clip {
    int frames;
    int delay;
};

/// The animations of every look, and the ones only the hook or the rocket looks have.
inline const std::map<std::string, Clip>& baseClips() {
    static const std::map<std::string, Clip> clips = {
        {"idle", {2, 100}},        {"idle_map", {3, 100}},     {"walk", {6, 50}},       {"push", {8, 50}},
        {"climbing", {9, 50}},     {"climb_high", {8, 50}},    {"jump", {5, 50}},       {"fall", {2, 100}},
        {"ladder_enter", {2, 100}}, {"ladder_1", {4, 50}},     {"ladder_2", {6, 50}},   {"ladder_exit", {2, 50}},
        {"die", {4, 100}},         {"warp", {3, 100}},
    };
    return clips;
}
inline const std::map<std::string, Clip>& hookClips() {
    static const std::map<std::string, Clip> clips = {
        {"fire_1", {14, 50}},     {"fire_2", {15, 50}},     {"fire_3", {16, 50}},
        {"fire_1_fail", {4, 50}}, {"fire_2_fail", {4, 50}}, {"fire_3_fail", {4, 50}},
    };
    return clips;
}
inline const std::map<std::string, Clip>& rocketClips() {
    static const std::map<std::string, Clip> clips = {{"fire", {4, 50}}};
    return clips;
}

class HeroTest : public main_test::MainFixture {
public:
    static constexpr double DT = 0.01;

    void SetUp() override {
        MainFixture::SetUp();
        assets = std::make_shared<testsupport::MemoryAssets>();
        platform::display::AssetAccess::setInstance(assets);
        putPictures();
        putLooks();
        Main::globalConfig = platform::formats::RelaxedJson::parse(
            "{player: {walkSpeed: 64, pushSpeed: 40}}");
        Progress::hasJump = false;
        scenes::AchievementsMenu::data = {std::make_shared<scenes::Achievement>("RAINING_MAN")};

        for (const auto& [group, key] : std::vector<std::pair<const char*, int>>{
                 {"left", KeyCodes::A}, {"right", KeyCodes::D}, {"up", KeyCodes::W}, {"down", KeyCodes::S},
                 {"jump", KeyCodes::J}, {"fire", KeyCodes::K}})
            platform::engine::EngineInput::define(group, {key});

        previousPlayer = modules::visuals::SfxModule::playSound;
        modules::visuals::SfxModule::playSound = [this](const platform::core::Value& sound, double volume) {
            sounds.push_back(soundName(sound));
            volumes.push_back(volume);
        };

        make(false);
        main->bootReady = true;
        scenetest::makeGameScene();
        scene = scenes::GameScene::i;
        map = scene->map;
        scene->firstBoot = false;  // a game already under way: no first fade-in
        main->set_scene(scene);
        frame();
    }
    void TearDown() override {
        if (tilesheet) {
            Constants::TILE_TYPES = savedTileTypes;
            objects::MapLoader::tilesets->clear();
            tilesheet.reset();
        }
        modules::visuals::SfxModule::playSound = previousPlayer;
        if (scene) {
            scene->removeAll();
            scene->updateLists();
            map->clear();
        }
        hero.reset();
        owner.reset();
        scene.reset();
        map.reset();
        main.reset();
        Progress::hasJump = false;
        scenes::AchievementsMenu::data.clear();
        utils::ImageUtil::index = utils::StringHashMap<utils::SharedFrames>();
        utils::ImageUtil::sources.clear();
        utils::ImageUtil::whiteReg = nullptr;
        platform::display::AssetAccess::setInstance(nullptr);
        MainFixture::TearDown();
    }

    // ---- world set-up

    /// The atlas: one 64 x 64 pattern sheet; every hero picture "p/<name>.gif" shows the same
    /// 16 x 20 rectangle with its own frame count and delays; "p/alt_idle.gif" for the costume.
    void putPictures() {
        assets->putSheet("mobile/sheet.png", *testsupport::patternSheet(64, 64));
        std::string images = R"({"id": "assets/gui/white.png", "frames": [{"x": 0, "y": 0, "w": 1, "h": 1, "atlas": 0}]})";
        auto addClip = [&images](const std::string& name, const Clip& clip) {
            images += R"(, {"id": "p/)" + name + R"(.gif", "frames": [)";
            for (int i = 0; i < clip.frames; ++i)
                images += std::string(i ? "," : "") + R"({"x": 8, "y": 8, "w": 16, "h": 20, "atlas": 0, "delay": )" +
                          std::to_string(clip.delay) + "}";
            images += "]}";
        };
        for (const auto* clips : {&baseClips(), &hookClips(), &rocketClips()})
            for (const auto& [name, clip] : *clips) addClip(name, clip);
        addClip("alt_idle", {2, 100});
        // The rocket the launcher fires: three frames, nose to the left.
        images += R"(, {"id": "assets/objects/rocket.gif", "frames": [)"
                  R"({"x": 0, "y": 40, "w": 10, "h": 5, "atlas": 0, "delay": 50},)"
                  R"({"x": 10, "y": 40, "w": 10, "h": 5, "atlas": 0, "delay": 50},)"
                  R"({"x": 20, "y": 40, "w": 10, "h": 5, "atlas": 0, "delay": 50}]})";
        assets->put(utils::ImageUtil::ATLAS_PATH, R"({"sources": ["sheet.png"], "images": [)" + images + "]}");
        utils::ImageUtil::init();
    }
    /// An animation file: `head` (the opening brace and any shared file), then an entry per clip.
    static std::string animationFile(std::string head, const std::map<std::string, Clip>& clips) {
        std::string text = std::move(head);
        for (const auto& [name, clip] : clips)
            text += name + R"(: {sprite: "p/)" + name + R"(.gif", origin: {x: 8, y: 20}}, )";
        return text + "}";
    }
    /// The six looks: the plain file with every common animation, the weapon files sharing it,
    /// and the costume files sharing the plain ones with an idle picture of their own.
    void putLooks() {
        assets->put("assets/player/animation.json", animationFile("{", baseClips()));
        assets->put("assets/player/animation.hook.json", animationFile(R"({"@shared": "animation.json", )", hookClips()));
        assets->put("assets/player/animation.rocket.json",
                    animationFile(R"({"@shared": "animation.json", )", rocketClips()));
        const std::string altIdle = R"(idle: {sprite: "p/alt_idle.gif", origin: {x: 8, y: 20}})";
        assets->put("assets/player/alt/animation.json", R"({"@shared": "../animation.json", )" + altIdle + "}");
        assets->put("assets/player/alt/animation.hook.json", R"({"@shared": "../animation.hook.json", )" + altIdle + "}");
        assets->put("assets/player/alt/animation.rocket.json",
                    R"({"@shared": "../animation.rocket.json", )" + altIdle + "}");
    }

    /// A new hero on (x, y), in the scene in place of the scene's own, known to the scene, facing
    /// left; one frame drawn.
    std::shared_ptr<Hero> makeHero(int x, int y, bool settle = true) {
        if (scene->playerOwner && scene->playerOwner != owner) scene->remove(scene->playerOwner);
        owner = std::make_shared<objects::ModularEntity>();
        hero = owner->request<Hero>();
        owner->request<modules::base::GridModule>();
        hero->grid->setPos(x, y);
        scene->player = hero;
        scene->playerOwner = owner;
        scene->singletoneObjects[0] = owner;
        scene->add(owner);
        scene->updateLists();
        if (settle) {
            // Out of the first look at the map, standing.
            hero->idleMapTimer = Hero::IDLE_MAP_TIMER;
            frame();
        }
        sounds.clear();
        volumes.clear();
        return hero;
    }

    /// A room of the world map, built from the tile layers when the scene loads it, over a tileset
    /// picture of the test's own and the tile types of the room tests (roomtest::LADDER is a
    /// ladder, roomtest::GROUND ground).
    std::shared_ptr<scenes::MapNode> room(const std::string& name, std::vector<platform::formats::TiledLayer> layers = {}) {
        if (!tilesheet) {
            tilesheet = std::make_shared<platform::engine::AtlasTexture>(std::make_shared<platform::display::PixelImage>(512, 160));
            roomtest::registerPicture("assets/maps/tileset.png", roomtest::region(tilesheet, 0, 0, 512, 160));
            savedTileTypes = Constants::TILE_TYPES;
            Constants::TILE_TYPES = {{roomtest::GROUND, {"ground"}}, {roomtest::LADDER, {"ladder"}}};
        }
        auto node = std::make_shared<scenes::MapNode>(name);
        node->tmx = roomtest::roomMap(std::move(layers));
        return node;
    }

    void ground(int x, int y, const std::string& type = "ground") { map->addTileType(x, y, type); }
    /// A floor of "ground" under the whole row y.
    void floorRow(int y) {
        for (int x = 0; x < 16; ++x) ground(x, y);
    }

    /// A crate on (x, y) in the scene: solid names, then "pushable"; pushed by the given kinds.
    EntityPtr crate(int x, int y, std::vector<std::string> types = {"crate", "crate_wood"},
                    std::vector<int> pushableBy = {1, 2, 4}) {
        auto e = std::make_shared<objects::ModularEntity>();
        e->request<modules::base::SolidModule>();
        auto pushable = e->request<modules::base::PushableModule>();
        auto& solidTypes = e->getFast<modules::base::SolidModule>()->types();
        solidTypes.insert(solidTypes.begin(), types.begin(), types.end());
        pushable->pushableBy = std::move(pushableBy);
        e->getFast<modules::base::GridModule>()->setPos(x, y);
        scene->add(e);
        scene->updateLists();
        return e;
    }
    /// An entity on (x, y) in the scene with only a grid component of the given type names.
    EntityPtr marker(int x, int y, std::vector<std::string> types = {}) {
        auto e = std::make_shared<objects::ModularEntity>();
        auto grid = e->request<modules::base::GridModule>();
        grid->types = std::move(types);
        grid->setPos(x, y);
        scene->add(e);
        scene->updateLists();
        return e;
    }
    static std::pair<int, int> cellOf(const EntityPtr& e) {
        auto grid = e->getFast<modules::base::GridModule>();
        return {grid->get_gridX(), grid->get_gridY()};
    }
    std::pair<int, int> heroCell() const { return {hero->grid->get_gridX(), hero->grid->get_gridY()}; }

    // ---- time and input

    /// One frame of DT seconds: the queued calls, the scene, the input, the drawing.
    void frame(double dt = DT) { main->frame(dt); }
    void advance(double seconds, double dt = DT) {
        const int n = static_cast<int>(std::floor(seconds / dt + 0.5));
        for (int i = 0; i < n; ++i) frame(dt);
    }
    /// Frames until the condition holds (at most `limit` seconds); false when it never did.
    template <class Condition>
    bool runUntil(Condition done, double limit = 5.0) {
        for (int i = 0; i < static_cast<int>(limit / DT); ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    static void press(int key) { platform::engine::EngineInput::keyDown(key); }
    static void release(int key) { platform::engine::EngineInput::keyUp(key); }

    // ---- the hero's picture and sounds

    std::string shown() const { return hero->anim->activeAnimName.value_or(""); }
    std::string look() const {
        for (const auto& [name, value] : hero->anim->collections->entries())
            if (value.asInstance() == hero->anim->activeColl) return name;
        return "";
    }
    /// The effect name under which the hero registered the sound object.
    std::string soundName(const platform::core::Value& sound) const {
        if (hero && hero->sfx)
            for (const auto& [name, variants] : hero->sfx->sounds->entries())
                for (std::size_t i = 0; i < variants.size(); ++i)
                    if (variants[i].asInstance() == sound.asInstance()) return name;
        return "?";
    }

    std::shared_ptr<testsupport::MemoryAssets> assets;
    std::shared_ptr<scenes::GameScene> scene;
    std::shared_ptr<objects::GameMap> map;
    EntityPtr owner;
    std::shared_ptr<Hero> hero;
    Texts sounds;
    std::vector<double> volumes;
    modules::visuals::SfxModule::SoundPlayer previousPlayer;
    std::shared_ptr<platform::engine::AtlasTexture> tilesheet;
    decltype(Constants::TILE_TYPES) savedTileTypes;
};

}  // namespace herotest
