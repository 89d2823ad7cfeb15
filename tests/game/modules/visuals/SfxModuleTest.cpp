/*
 * Checks SfxModule: files added under a sound name are resolved to paths under assets/sfx at
 * registration, to a .wav where one exists at that moment and otherwise to .ogg, and play picks
 * one of the name's variants with the random source and hands it, with its volume, to the static
 * playSound hook. The fixture makes a temporary asset folder holding two .wav files and points
 * AssetAccess at it. It also swaps playSound for a recorder of sound and volume pairs and makes
 * RandomSource return the member random, so each test sets random before playing. TearDown
 * restores the hook, the random source and the asset access, then deletes the folder.
 */
#include <gtest/gtest.h>

#include "platform/engine/EngineSound.hpp"
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/modules/visuals/SfxModule.hpp"
#include "game/objects/ModularEntity.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/core/RandomSource.hpp"
#include "platform/display/AssetAccess.hpp"

using modules::visuals::SfxModule;
using platform::core::RandomSource;
using platform::core::Value;
namespace fs = std::filesystem;

namespace {

/// Sound files under a temporary asset folder; a recorder of the sounds started; a fixed random number.
class SfxModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep each test's folder apart from other runs.
        root = fs::temp_directory_path() / ("pm-sfx-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root / "assets/sfx/footsteps");
        // Only these two exist as .wav files; every other file in the cases resolves to .ogg.
        for (const char* file : {"assets/sfx/hook_start_1.wav", "assets/sfx/footsteps/g1.wav"}) std::ofstream(root / file) << "RIFF";
        platform::display::AssetAccess::setInstance(std::make_shared<platform::display::AssetAccess>(root.string()));
        // playSound is static, so the previous hook is kept here and put back in TearDown.
        previousPlayer = SfxModule::playSound;
        SfxModule::playSound = [this](const Value& sound, double volume) { played.push_back({sound, volume}); };
        // The lambda reads random at each call, so changing it between plays changes the pick.
        RandomSource::setSource([this] { return random; });
        entity = std::make_shared<objects::ModularEntity>();
        sfx = entity->request<SfxModule>();
    }
    void TearDown() override {
        RandomSource::resetSource();
        SfxModule::playSound = previousPlayer;
        platform::display::AssetAccess::setInstance(nullptr);
        fs::remove_all(root);
    }

    static std::string pathOf(const Value& sound) { return sound.as<platform::engine::EngineSound>()->path; }
    std::vector<std::string> playedPaths() const {
        std::vector<std::string> paths;
        for (const auto& p : played) paths.push_back(pathOf(p.sound));
        return paths;
    }

    struct Played {
        Value sound;
        double volume;
    };
    fs::path root;
    SfxModule::SoundPlayer previousPlayer;
    std::vector<Played> played;
    double random = 0;
    std::shared_ptr<objects::ModularEntity> entity;
    std::shared_ptr<SfxModule> sfx;
};

TEST_F(SfxModuleTest, SoundFilesAreResolvedOnceAtRegistration) {
    struct Case {
        const char* file;
        const char* path;
    };
    const std::vector<Case> cases = {
        {"hook_start_1", "assets/sfx/hook_start_1.wav"},
        {"hook_start_2", "assets/sfx/hook_start_2.ogg"},   // no such wave file
        {"footsteps/g1", "assets/sfx/footsteps/g1.wav"},
        {"assets/sfx/hook_start_1", "assets/sfx/hook_start_1.wav"},   // the folder is not added twice
        {"p3/ladder_step", "assets/sfx/p3/ladder_step.ogg"},
    };
    for (const auto& c : cases) {
        // The file name doubles as the sound name, so each name holds exactly one variant.
        sfx->add(c.file, c.file);
        const Value variants = sfx->sounds->get(c.file);
        ASSERT_EQ(variants.size(), 1u) << c.file;
        EXPECT_EQ(pathOf(variants[0]), c.path) << c.file;
        EXPECT_EQ(variants[0].as<platform::engine::EngineSound>()->type, "sfx") << c.file;
    }
    // A wave file added later does not change a sound already made.
    std::ofstream(root / "assets/sfx/hook_start_2.wav") << "RIFF";
    sfx->play("hook_start_2");
    EXPECT_EQ(playedPaths(), (std::vector<std::string>{"assets/sfx/hook_start_2.ogg"}));
}

TEST_F(SfxModuleTest, EachVariantIsEquallyLikely) {
    for (const char* file : {"footsteps/g0", "footsteps/g1", "footsteps/g2", "footsteps/g3"}) sfx->add("fg", file);
    struct Case {
        double random;
        std::size_t variant;
    };
    // With four variants the index is the random number times four, rounded down: 0.2499 gives 0,
    // 0.74 gives 2, 0.75 gives 3.
    const std::vector<Case> cases = {{0.0, 0}, {0.2499, 0}, {0.25, 1}, {0.5, 2}, {0.74, 2}, {0.75, 3}, {0.9999, 3}};
    const Value variants = sfx->sounds->get("fg");
    ASSERT_EQ(variants.size(), 4u);
    for (const auto& c : cases) {
        random = c.random;
        played.clear();
        sfx->play("fg", 0.1);
        ASSERT_EQ(played.size(), 1u) << c.random;
        // Play hands over the stored variant object itself, not a new sound.
        EXPECT_EQ(played[0].sound.asInstance(), variants[c.variant].asInstance()) << c.random;
        EXPECT_EQ(played[0].volume, 0.1) << c.random;
    }
}

TEST_F(SfxModuleTest, OneVariantAlwaysPlaysAndUnknownNamesAreSilent) {
    sfx->add("ls", "p3/ladder_step");
    sfx->add("dh", "player_explosion");
    // With one variant, every random value picks it.
    for (const double r : {0.0, 0.5, 0.999}) {
        random = r;
        sfx->play("dh");
    }
    EXPECT_EQ(playedPaths(), std::vector<std::string>(3, "assets/sfx/player_explosion.ogg"));
    for (const auto& p : played) EXPECT_EQ(p.volume, 1.0) << "the default volume";

    played.clear();
    // Unknown and empty names play nothing and throw nothing, and playing does not add the name to
    // sounds.
    EXPECT_NO_THROW(sfx->play("never registered"));
    EXPECT_NO_THROW(sfx->play(""));
    EXPECT_TRUE(played.empty());
    EXPECT_FALSE(sfx->sounds->has("never registered"));
}

TEST_F(SfxModuleTest, TheSameFileTwiceGivesTwoSoundObjects) {
    sfx->add("ls", "p3/ladder_step");
    sfx->add("ls", "p3/ladder_step");
    const Value variants = sfx->sounds->get("ls");
    ASSERT_EQ(variants.size(), 2u);
    EXPECT_NE(variants[0].asInstance(), variants[1].asInstance());
    // With two variants, 0.1 picks index 0 and 0.9 picks index 1, so both separate objects are
    // reached.
    for (const double r : {0.1, 0.9}) {
        random = r;
        sfx->play("ls");
    }
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].sound.asInstance(), variants[0].asInstance());
    EXPECT_EQ(played[1].sound.asInstance(), variants[1].asInstance());
    EXPECT_EQ(playedPaths(), std::vector<std::string>(2, "assets/sfx/p3/ladder_step.ogg"));
}

TEST_F(SfxModuleTest, ReachableByName) {
    const Value self(sfx);
    std::vector<Value> addArgs = {Value("ha"), Value("hook_start_1")};
    platform::core::FieldAccess::call(self, "add", addArgs);
    std::vector<Value> playArgs = {Value("ha"), Value(0.5)};
    platform::core::FieldAccess::call(self, "play", playArgs);
    std::vector<Value> defaultArgs = {Value("ha")};
    // Called by name without a volume, play uses 1.0.
    platform::core::FieldAccess::call(self, "play", defaultArgs);
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].volume, 0.5);
    EXPECT_EQ(played[1].volume, 1.0);
    EXPECT_EQ(platform::core::FieldAccess::get(self, "sounds").as<platform::core::TextKeyMap>(), sfx->sounds);
    EXPECT_EQ(sfx->get_name(), "modules.visuals.SfxModule");
    EXPECT_TRUE(sfx->active);
    EXPECT_FALSE(sfx->visible);
}

}  // namespace
