#pragma once
// A room for the level objects: the hero's world (HeroFixture: the in-game scene driven frame by
// frame, the hero's looks, a ground row helper) plus the objects' pictures with known frame
// counts, the achievements they report, a recorder of every effect sound by its name, and a
// builder that makes an object the way the room builder does (constructor arguments, cell,
// map-object properties, then the scene).

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/Progress.hpp"
#include "game/modules/interactive/Gate.hpp"
#include "game/modules/interactive/GateButton.hpp"
#include "game/modules/player/HeroFixture.hpp"
#include "game/modules/visuals/SfxModule.hpp"
#include "game/scenes/Achievement.hpp"
#include "game/scenes/AchievementsMenu.hpp"
#include "game/utils/ImageFrame.hpp"
#include "game/utils/ImageUtil.hpp"
#include "game/utils/SoundUtil.hpp"
#include "game/utils/struct/Direction.hpp"
#include "platform/core/Value.hpp"
#include "platform/core/ValueConvert.hpp"
#include "platform/display/PixelImage.hpp"
#include "platform/engine/AtlasTexture.hpp"
#include "platform/engine/EngineSound.hpp"
#include "platform/engine/SoundOutput.hpp"

namespace objecttest {

using herotest::EntityPtr;
using platform::core::Value;
using utils::structs::Direction;

/// Frames of the gate animations (at least four, so that frame 3 ends before the last).
constexpr int GATE_FRAMES = 6;
/// Delay of every animation frame, in milliseconds (one frame of the test's 0.01 s step each).
constexpr int FRAME_DELAY = 10;

inline Value dirValue(Direction d) { return platform::core::ValueConvert<Direction>::to(d); }

/// Records the files the engine sounds start (the pools' variants play straight through it).
class RecordingOutput : public platform::engine::SoundOutput {
public:
    std::shared_ptr<platform::engine::SoundChannel> play(const std::string& path, double, double, bool) override {
        started.push_back(path);
        return nullptr;
    }
    std::vector<std::string> started;
};

class ObjectTest : public herotest::HeroTest {
public:
    void SetUp() override {
        HeroTest::SetUp();
        objectSheet = std::make_shared<platform::engine::AtlasTexture>(
            std::make_shared<platform::display::PixelImage>(64, 64));
        for (const char* name : {"assets/objects/block/button.gif", "assets/objects/block/button_side.gif"})
            picture(name, 2, 16, 4);
        for (const char* name : {"assets/objects/block/button_down.png", "assets/objects/block/button_side_down.png"})
            picture(name, 1, 16, 4);
        for (const char* name : {"assets/objects/block/left.gif", "assets/objects/block/down.gif"})
            picture(name, GATE_FRAMES, 16, 16);
        picture("assets/objects/laser_ray.gif", 2, 64, 10);
        picture("assets/objects/laser_ray_v.gif", 2, 10, 64);
        picture("assets/objects/laser.gif", 1, 8, 8);
        picture("assets/objects/laser_side.gif", 1, 8, 8);
        picture("assets/effects/crate_explosion.gif", 3, 16, 16);
        picture("assets/objects/hook_target.gif", 4, 8, 16);
        picture("assets/objects/inversor.png", 1, 16, 6);
        picture("assets/objects/inversor2.png", 1, 16, 6);
        for (const char* name : {"assets/objects/crate.png", "assets/objects/crate_iron.png",
                                 "assets/objects/crate_ice_up.png", "assets/objects/crate_ice_dn.png",
                                 "assets/objects/key.png", "assets/objects/decor_mark.png"})
            picture(name, 1, 16, 16);
        picture("assets/objects/key_door.gif", 5, 18, 18);

        scenes::AchievementsMenu::data = {std::make_shared<scenes::Achievement>("PLEASE"),
                                          std::make_shared<scenes::Achievement>("LASERS")};
        modules::interactive::GateButton::newMap();
        utils::SoundUtil::sfxCache2.clear();
        // Each test starts as a fresh program: the first gate it builds registers the gate pool.
        utils::SoundUtil::sfxCache.erase("gate");
        modules::interactive::Gate::basicInit = false;
        platform::engine::EngineSound::setOutput(&output);
        modules::visuals::SfxModule::playSound = [this](const Value& sound, double volume) {
            effects.push_back(effectName(sound));
            volumes.push_back(volume);
        };
    }
    void TearDown() override {
        HeroTest::TearDown();
        modules::interactive::GateButton::newMap();
        utils::SoundUtil::sfxCache2.clear();
        utils::SoundUtil::sfxCache.erase("gate");
        platform::engine::EngineSound::setOutput(nullptr);
        Progress::artefacts = platform::core::TextKeyMap();
        objectSheet.reset();
    }

    /// Registers an animation of `frames` frames of w x h pixels, FRAME_DELAY ms each.
    void picture(const std::string& name, int frames, int w, int h) {
        auto list = std::make_shared<utils::ImageFrameArray>();
        for (int i = 0; i < frames; ++i)
            list->push_back(std::make_shared<utils::ImageFrame>(
                std::make_shared<platform::engine::TextureRegion>(objectSheet, platform::display::Rect{0, 0, double(w), double(h)}),
                FRAME_DELAY));
        utils::ImageUtil::index.set(name, utils::SharedFrames(list));
    }

    /// The effect name of a sound made by SoundUtil::cachedSfx (else the hero's sound name).
    std::string effectName(const Value& sound) const {
        for (const auto& [name, cached] : utils::SoundUtil::sfxCache2)
            if (Value(cached).asInstance() == sound.asInstance()) return name;
        return soundName(sound);
    }
    int played(const std::string& name) const {
        return static_cast<int>(std::count(effects.begin(), effects.end(), name));
    }
    /// How often a variant of the effect pool of that name started (its file "assets/sfx/<name>.ogg").
    int playedFromPool(const std::string& name) const {
        return static_cast<int>(std::count(output.started.begin(), output.started.end(), "assets/sfx/" + name + ".ogg"));
    }

    /// An object built as the room builder builds it: the module of the class with the arguments,
    /// the cell, the properties, then the scene (its lists applied).
    EntityPtr build(const platform::core::ClassInfo& cls, int x, int y, std::vector<Value> args = {},
                    const modules::PropertyTable& properties = {}) {
        auto e = std::make_shared<objects::ModularEntity>();
        e->request(cls, args);
        if (const auto grid = e->getFast<modules::base::GridModule>()) grid->setGrid(x, y);
        e->loadProperties(properties);
        scene->add(e);
        scene->updateLists();
        return e;
    }
    template <class T>
    std::shared_ptr<T> make(int x, int y, std::vector<Value> args = {}, const modules::PropertyTable& properties = {}) {
        return build(T::staticClass(), x, y, std::move(args), properties)->template getFast<T>();
    }

    static int achievementProgress(const std::string& id) {
        for (const auto& a : scenes::AchievementsMenu::data)
            if (a->id == id) return a->progress;
        return -1;
    }
    static bool achieved(const std::string& id) {
        for (const auto& a : scenes::AchievementsMenu::data)
            if (a->id == id) return a->achieved;
        return false;
    }
    bool heroKilled() const { return hero->lockedBy("death"); }

    std::shared_ptr<platform::engine::AtlasTexture> objectSheet;
    std::vector<std::string> effects;
    RecordingOutput output;
};

}  // namespace objecttest
