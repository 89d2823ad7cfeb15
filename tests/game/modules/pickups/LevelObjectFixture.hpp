#pragma once
// A small world for the level objects: the hero's world (herotest::HeroTest) with a floor under
// row 8, the pictures the objects draw (plain rectangles of the pattern sheet, some animated), a
// fresh inventory, artefact records made in the test, diary entries, the current room "tower",
// the names of the sound effects played, and objects built the way the room builder builds them.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/modules/player/HeroFixture.hpp"
#include "game/Progress.hpp"
#include "game/modules/interactive/WeaponSlotModule.hpp"
#include "game/objects/Effect.hpp"
#include "game/objects/TextDisplay.hpp"
#include "game/modules/visuals/TweenFollower.hpp"
#include "game/scenes/ArtefactInfo.hpp"
#include "game/scenes/DiaryEntry.hpp"
#include "game/scenes/DiaryMenu.hpp"
#include "game/scenes/MapNode.hpp"
#include "game/utils/InventoryManager.hpp"
#include "game/utils/SoundUtil.hpp"
#include "platform/core/ClassRegistry.hpp"
#include "platform/core/RandomSource.hpp"

namespace objtest {

using EntityPtr = std::shared_ptr<objects::ModularEntity>;
using Props = modules::PropertyTable;
using platform::engine::KeyCodes;

class LevelObjectTest : public herotest::HeroTest {
public:
    static constexpr const char* ROOM = "tower";

    void SetUp() override {
        HeroTest::SetUp();
        sheet = utils::ImageUtil::sources.at(0);
        Main::globalConfig = platform::formats::RelaxedJson::parse("{player: {walkSpeed: 64, pushSpeed: 40}, starPrice: 5}");
        for (const char* name : {"assets/objects/key.png", "assets/objects/chest.png", "assets/objects/hook.png",
                                 "assets/objects/rocketlauncher.png", "assets/objects/handsfree.png",
                                 "assets/objects/hat.png", "assets/artefacts/mushroom.png",
                                 "assets/objects/decor_mark.png", "assets/gui/diary/note_bg.png"})
            picture(name, 10, 8);
        picture("assets/objects/gun_spot.png", 16, 4);
        picture("assets/objects/gun_spot_2.png", 16, 4);
        picture("assets/artefacts/lamp_on", 12, 12, 4);
        picture("assets/artefacts/lamp_spark", 12, 12, 3);
        picture("assets/artefacts/coin_disp.gif", 8, 8, 6);
        picture("assets/artefacts/pedestal_off.png", 16, 16);
        picture("assets/artefacts/pedestal_on.gif", 16, 16, 5, 100);
        picture("assets/artefacts/pedestal_done.gif", 16, 16, 2);

        // The cached effects by name; the hero's own sounds (its steps) are left out.
        modules::visuals::SfxModule::playSound = [this](const platform::core::Value& sound, double) {
            for (const auto& [name, cached] : utils::SoundUtil::sfxCache2)
                if (platform::core::Value(cached).asInstance() == sound.asInstance()) return effects.push_back(name);
        };
        Progress::inventory = std::make_shared<utils::InventoryManager>();
        Progress::artefacts.clear();
        Progress::memo.clear();
        scenes::DiaryMenu::diaryNames.clear();
        for (const char* name : {"key", "warp", "tower", "cellar"})
            scenes::DiaryMenu::diaryNames[name] = std::make_shared<scenes::DiaryEntry>(name);
        modules::interactive::WeaponSlotModule::resetTaken();
        scene->activeMap = std::make_shared<scenes::MapNode>(ROOM);
        floorRow(8);
        makeHero(2, 7);
    }
    void TearDown() override {
        built.clear();
        // Motions still running hold their entities (and through them the pictures' sheet).
        modules::visuals::TweenFollower::targets->clear();
        scene->temporaryObjects.clear();
        scene->guids.clear();
        Progress::artefacts.clear();
        Progress::memo.clear();
        Progress::hasJump = false;
        scenes::DiaryMenu::diaryNames.clear();
        modules::interactive::WeaponSlotModule::resetTaken();
        Main::globalConfig = platform::core::Value();
        HeroTest::TearDown();
    }

    /// A picture of the atlas index: `frames` frames of w x h, each shown `delay` ms.
    void picture(const std::string& name, int w, int h, int frames = 1, int delay = 100) {
        auto list = std::make_shared<utils::ImageFrameArray>();
        for (int i = 0; i < frames; ++i)
            list->push_back(std::make_shared<utils::ImageFrame>(
                std::make_shared<platform::engine::TextureRegion>(sheet, platform::display::Rect{0, 0, double(w), double(h)}),
                delay));
        utils::ImageUtil::index.set(name, utils::SharedFrames(list));
    }

    /// An artefact record in Progress::artefacts with a 10 x 8 picture; `slot`: it takes an
    /// inventory slot (its item is a TArtefact of itself).
    std::shared_ptr<scenes::ArtefactInfo> artefact(const std::string& name, bool slot = true,
                                                   const std::string& asset = "assets/artefacts/thing") {
        auto record = std::make_shared<scenes::ArtefactInfo>(name, nullptr,
                                                             utils::ImageUtil::stamp("assets/objects/key.png"));
        record->asset = asset;
        if (slot) record->item = utils::structs::InventoryItem::TArtefact(record);
        Progress::artefacts.set(name, platform::core::Value(record));
        return record;
    }

    /// An object of the class on (x, y) of the room, built in the room builder's order: the
    /// component with its arguments, the cell, the properties, then the scene.
    EntityPtr object(const std::string& className, int x, int y, const Props& properties = {},
                     const std::vector<platform::core::Value>& args = {}, int id = 0) {
        auto e = std::make_shared<objects::ModularEntity>();
        e->mapName = ROOM;
        e->guid = id ? id : nextId++;
        e->request(*platform::core::ClassRegistry::findClass(className), args);
        if (const auto grid = e->getFast<modules::base::GridModule>()) grid->setGrid(x, y);
        e->loadProperties(properties);
        scene->guids[e->guid] = e;
        scene->add(e);
        scene->updateLists();
        built.push_back(e);
        return e;
    }
    template <class T>
    static std::shared_ptr<T> part(const EntityPtr& e) {
        return e->getFast<T>();
    }

    /// The hero's contact with the entity, as the movement raises it when the hero arrives.
    void touch(const EntityPtr& e) {
        e->getFast<modules::base::GridModule>()->onContacted.dispatch(owner);
    }
    void leave(const EntityPtr& e) {
        e->getFast<modules::base::GridModule>()->onContactEnd.dispatch(owner);
    }
    /// The hero walks right until it stands on column x (the walk input held until the step
    /// into that column has begun).
    bool walkRightTo(int x) {
        press(KeyCodes::D);
        const bool reached = runUntil([&] { return heroCell().first == x; });
        release(KeyCodes::D);
        return reached && runUntil([&] { return !hero->movement->moving; }) && heroCell().first == x;
    }
    bool inScene(const EntityPtr& e) const { return e->get_scene() == scene.get(); }
    /// The effects added to the scene and still in it.
    int effectsShown() const {
        int n = 0;
        for (const auto& entity : scene->getAll())
            if (std::dynamic_pointer_cast<objects::Effect>(entity)) ++n;
        return n;
    }
    bool played(const std::string& name) const {
        return std::find(effects.begin(), effects.end(), name) != effects.end();
    }
    /// The banner's text (the locale key in capitals: the tests run without locale tables).
    std::string banner() const { return scene->textDisp->text; }

    std::shared_ptr<platform::engine::AtlasTexture> sheet;
    std::vector<std::string> effects;
    std::vector<EntityPtr> built;
    int nextId = 10;
};

}  // namespace objtest
