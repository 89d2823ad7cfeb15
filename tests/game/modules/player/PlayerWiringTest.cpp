// The hero's set-up: its siblings, sounds, looks and the listeners on its animations.

#include "HeroFixture.hpp"
#include "game/modules/visuals/RenderModule.hpp"
#include "game/scenes/MapNode.hpp"
#include "platform/core/Error.hpp"

namespace herotest {
namespace {

class PlayerWiringTest : public HeroTest {};

TEST_F(PlayerWiringTest, InitAssemblesTheHero) {
    makeHero(3, 4, false);
    // Each sibling reference is the same object that the owning entity holds, so the hero and the
    // entity share one grid, movement, gravity, sound, render and controls component.
    EXPECT_EQ(hero->grid, owner->getFast<modules::base::GridModule>());
    EXPECT_EQ(hero->movement, owner->getFast<modules::base::MoveableModule>());
    EXPECT_EQ(hero->grav, owner->getFast<modules::base::GravityModule>());
    EXPECT_EQ(hero->sfx, owner->getFast<modules::visuals::SfxModule>());
    EXPECT_EQ(hero->draw, owner->getFast<modules::visuals::RenderModule>());
    EXPECT_EQ(hero->controls, owner->getFast<modules::technical::PlayerControls>());
    EXPECT_EQ(hero->controls->get_player(), hero);
    EXPECT_EQ(hero->grid->types, (Texts{"player"}));
    // "ladder" is the last of the types gravity lets the hero stand on, so it rests on a ladder's
    // top.
    EXPECT_EQ(hero->grav->canStayOn.back(), "ladder");
    EXPECT_DOUBLE_EQ(hero->movement->speed, 64);

    EXPECT_EQ(hero->draw->get("main"), hero->anim);
    // The animation is drawn 8 px right and 16 px down from the grid position.
    EXPECT_EQ(hero->anim->x, 8);
    EXPECT_EQ(hero->anim->y, 16);
    EXPECT_TRUE(hero->anim->correctFlip);
    // Six looks are loaded, with the plain one ("none") chosen first.
    EXPECT_EQ(hero->anim->collections->size(), 6u);
    EXPECT_EQ(look(), "none");
    EXPECT_EQ(shown(), "idle");
    EXPECT_EQ(hero->weapon, modules::structs::PlayerWeapon::None);
    EXPECT_TRUE(hero->inputLockReasons.empty());
    EXPECT_TRUE(hero->get_controllable());
    EXPECT_EQ(hero->canHookTo, (Texts{"ground", "crate_iron", "door", "box", "hook_target"}));
    EXPECT_EQ(hero->canWalkOn, (Texts{"ground", "crate"}));

    // Pull times from the pull-back frame to the end of each shot of the hook look.
    EXPECT_NEAR(hero->hookPull1Tile, 0.10, 1e-9);
    EXPECT_NEAR(hero->hookPull2Tiles, 0.10, 1e-9);
    EXPECT_NEAR(hero->hookPull3Tiles, 0.15, 1e-9);
}

TEST_F(PlayerWiringTest, SoundEffectsAndTheirFiles) {
    makeHero(3, 4);
    // Each sound name maps to its variant files in order; "ls" lists the same file twice.
    const std::vector<std::pair<std::string, Texts>> table = {
        {"ha", {"hook_start_1", "hook_start_2"}},
        {"hb", {"hook_stick_ground"}},
        {"hc", {"hook_stick_ice"}},
        {"hd", {"hook_stick_iron"}},
        {"he", {"hook_stick_rock"}},
        {"hw", {"hook_stick_wood"}},
        {"rs", {"rocket_start"}},
        {"ls", {"p3/ladder_step", "p3/ladder_step"}},
        {"fg", {"footsteps/g0", "footsteps/g1", "footsteps/g2", "footsteps/g3"}},
        {"fs", {"footsteps/r0", "footsteps/r1", "footsteps/r2", "footsteps/r3"}},
        {"dd", {"player_explosion"}},
        {"warp", {"player_warp"}},
    };
    // No sound beyond the table is registered.
    EXPECT_EQ(hero->sfx->sounds->size(), table.size());
    for (const auto& [name, files] : table) {
        const platform::core::Value variants = hero->sfx->sounds->get(name);
        ASSERT_EQ(variants.size(), files.size()) << name;
        for (std::size_t i = 0; i < files.size(); ++i)
            EXPECT_EQ(variants[i].as<platform::engine::EngineSound>()->path, "assets/sfx/" + files[i] + ".ogg") << name;
    }
}

TEST_F(PlayerWiringTest, FrameSoundsOfOneLoop) {
    struct Case {
        const char* look;
        const char* animation;
        double loop;
        Texts sounds;
    };
    const Case cases[] = {
        {"none", "walk", 0.30, {"fs", "fs", "fs"}},
        {"none", "push", 0.40, {"fs", "fs", "fs", "fs"}},
        {"none", "ladder_1", 0.20, {"ls", "ls"}},
        {"none", "ladder_2", 0.30, {"ls", "ls"}},
        {"none", "warp", 0.30, {"warp"}},
        {"hook", "fire_1_fail", 0.20, {"ha"}},
        {"hook", "fire_3_fail", 0.20, {"ha"}},
        {"alt_hook", "fire_2_fail", 0.20, {"ha"}},
    };
    makeHero(3, 4);
    // Holding the hero stops its idle timer, so no idle look replaces the animation under test.
    hero->lock("dialog");
    for (const Case& c : cases) {
        hero->anim->setCollection(c.look);
        hero->anim->play(c.animation, true);
        sounds.clear();
        volumes.clear();
        // Runs just past one loop, so each of its frame sounds is heard exactly once.
        advance(c.loop + 0.01);
        EXPECT_EQ(sounds, c.sounds) << c.animation;
        // Footsteps play at volume 0.1; every other sound plays at full volume.
        for (std::size_t i = 0; i < volumes.size(); ++i)
            EXPECT_DOUBLE_EQ(volumes[i], c.sounds[i][0] == 'f' ? 0.1 : 1.0) << c.animation;
    }
}

TEST_F(PlayerWiringTest, FootstepsSoundOnGrassInGrassRooms) {
    // A room whose last constructor argument is "grass" switches the walk's footsteps from "fs" to
    // "fg".
    scene->activeMap = std::make_shared<scenes::MapNode>("meadow", 0, nullptr, std::string("grass"));
    makeHero(3, 4);
    hero->lock("dialog");
    hero->anim->play("walk", true);
    advance(0.31);
    EXPECT_EQ(sounds, (Texts{"fg", "fg", "fg"}));
    EXPECT_EQ(volumes, (std::vector<double>{0.1, 0.1, 0.1}));
}

TEST_F(PlayerWiringTest, PullTimesAreMeasuredOnThePlainHookLookOnly) {
    // The costume's first hook shot takes twice as long; the pull times stay those of the plain look.
    auto slow = std::make_shared<utils::ImageFrameArray>();
    // fire_1's frames are copied with their regions and a duration of 100, which doubles the
    // shot's length.
    for (const auto& f : *utils::ImageUtil::frames("p/fire_1.gif"))
        slow->push_back(std::make_shared<utils::ImageFrame>(f->region, 100));
    utils::ImageUtil::index.set("p/slow_fire_1.gif", utils::SharedFrames(slow));
    // Only the costume look's fire_1 uses the slow sprite; every other animation comes from the
    // plain hook look through "@shared".
    assets->put("assets/player/alt/animation.hook.json",
                R"({"@shared": "../animation.hook.json", fire_1: {sprite: "p/slow_fire_1.gif"}})");
    makeHero(3, 4);
    EXPECT_NEAR(hero->hookPull1Tile, 0.10, 1e-9);
    const auto altShot = hero->anim->getPlayer("alt_hook", "fire_1");
    ASSERT_NE(altShot, nullptr);
    // The costume's shot lasts 0.20 s, while the pull time above stays 0.10 s.
    EXPECT_NEAR(altShot->duration(12, -1), 0.20, 1e-9);
}

TEST_F(PlayerWiringTest, ALookWithTooFewFramesForAListenerIsAnError) {
    // "climbing" needs a frame 7 for its listeners; "walk" has too few frames for its footsteps,
    // which is allowed.
    assets->put("assets/player/animation.rocket.json",
                R"({"@shared": "animation.json", climbing: {sprite: "p/jump.gif"}, fire: {sprite: "p/fire.gif"}})");
    auto e = std::make_shared<objects::ModularEntity>();
    try {
        // Building the hero must throw an error that names both the animation and the look.
        e->request<Hero>();
        FAIL() << "no error";
    } catch (const platform::core::Error& error) {
        EXPECT_NE(error.text().find("\"climbing\""), std::string::npos) << error.text();
        EXPECT_NE(error.text().find("\"rocket\""), std::string::npos) << error.text();
    }
}

TEST_F(PlayerWiringTest, AMissingLookIsTracedAndLeftOut) {
    // Without this file the "alt_rocket" look cannot load, so five looks remain.
    assets->files.erase("assets/player/alt/animation.rocket.json");
    makeHero(3, 4);
    EXPECT_EQ(hero->anim->collections->size(), 5u);
    bool traced = false;
    for (const auto& line : consoleLines())
        if (line.find("\"alt_rocket\"") != std::string::npos) traced = true;
    EXPECT_TRUE(traced);
    hero->marioMode = true;
    // marioMode with the rocket launcher would choose "alt_rocket"; since it is absent, the look
    // stays "none".
    hero->changeWeapon(modules::structs::PlayerWeapon::RocketLauncher);
    EXPECT_EQ(look(), "none");   // the look that cannot be found is not taken
}

}  // namespace
}  // namespace herotest
