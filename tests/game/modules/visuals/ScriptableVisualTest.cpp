// The scriptable decoration: textures numbered densely from the slots, switching with and without
// the activation animation, the aliases and frame callbacks that scripts use, and the global block.
#include <gtest/gtest.h>

#include "game/modules/levelBridges/LevelObjectFixture.hpp"
#include "game/modules/FieldBlockWriter.hpp"
#include "game/modules/visuals/RenderModule.hpp"
#include "game/modules/visuals/ScriptableVisual.hpp"
#include "game/render/AnimationPlayer.hpp"
#include "game/render/ExtSprite.hpp"

using modules::visuals::ScriptableVisual;
using platform::core::Value;

namespace {

using namespace levelobjects;

// Each test builds the room anew through build(); visual() and shown() read the live object and
// its "sprite" graphic at call time, so they reflect every switch made since.
class ScriptableVisualTest : public LevelObjectTest {
protected:
    /// Slot 0 "lamp_off", slot 2 "lamp_on" after "lamp_start", slot 3 nothing after "lamp_start",
    /// slot 4 the animated "lamp_blink".
    void build(TiledProperties extra = {}) {
        // No slot 1 is given, so slots 0, 2, 3 and 4 become indexes 0 to 3; texture_2_x, for
        // example, lands on textures[1].
        TiledProperties properties = {{"texture_0", "lamp_off"},
                                      {"texture_2", "lamp_on"},
                                      {"texture_2_x", "4"},
                                      {"texture_2_start", "lamp_start"},
                                      {"texture_2_start_y", "-2"},
                                      {"texture_3", "none"},
                                      {"texture_3_start", "assets/decor/lamp_start"},
                                      {"texture_4", "lamp_blink"}};
        // Tests pass extra properties here, such as "flip", on top of the eight above.
        properties.insert(extra.begin(), extra.end());
        // The visual gets id 2, which visual() reads back, and the name "lamp", which the scripts
        // look up with getName.
        enter(makeRoom("here", {at(1, PLAYER, 1, 7), at(2, VISUAL, 5, 7, properties, "lamp")}));
        utils::Scripter::run("assets/none", Value());
    }
    std::shared_ptr<ScriptableVisual> visual() const { return object<ScriptableVisual>(2); }
    std::shared_ptr<render::SizedGraphic> shown() const { return visual()->draw->get("sprite"); }
    void run(const std::string& script) {
        // The script is stored under assets/scripts with the .lvs ending, then run by the bare
        // name "t".
        world.assets->put("assets/scripts/t.lvs", script);
        utils::Scripter::run("t", Value());
    }
};

TEST_F(ScriptableVisualTest, SlotsAreNumberedDenselyAndOutOfRangeMeansTheFirst) {
    build();
    ASSERT_EQ(visual()->textures.size(), 4u);
    EXPECT_EQ(visual()->activeTexture, 0);
    EXPECT_EQ(shown(), visual()->textures[0]->done);
    EXPECT_EQ(visual()->textures[1]->done->x, 4);
    EXPECT_EQ(visual()->textures[1]->activation->y, -2);
    EXPECT_EQ(visual()->textures[2]->done, nullptr);
    for (int i : {5, 4, -1}) {
        // Switching to index 1 first makes each out-of-range call start from a non-zero texture,
        // so the fallback to index 0 can be seen; 4 equals the size and is already out of range.
        visual()->activateTexture(1, true);
        visual()->activateTexture(i, true);
        EXPECT_EQ(visual()->activeTexture, 0) << i;
        EXPECT_EQ(shown(), visual()->textures[0]->done) << i;
    }
}

TEST_F(ScriptableVisualTest, SwitchingPlaysTheActivationThenShowsTheFinalPicture) {
    build();
    run("getName(\"lamp\").ac(1);");
    EXPECT_EQ(visual()->activeTexture, 1);
    EXPECT_EQ(shown(), visual()->textures[1]->activation);
    advance(0.32);  // three frames of 100 ms: the loop ends
    EXPECT_EQ(shown(), visual()->textures[1]->done);
    // The texture shown already: nothing, whatever the flag.
    visual()->activateTexture(1, false);
    EXPECT_EQ(shown(), visual()->textures[1]->done);
    // Slot 3: its animation, then nothing.
    visual()->activateTexture(2);
    EXPECT_EQ(shown(), visual()->textures[2]->activation);
    advance(0.32);
    EXPECT_EQ(shown(), nullptr);
}

TEST_F(ScriptableVisualTest, FlipMirrorsEveryPictureWhateverItsValue) {
    // Only the property's presence is checked: "false" still mirrors both the final and the
    // activation picture of every slot that has them.
    build({{"flip", "false"}});
    for (const auto& t : visual()->textures) {
        if (t->done) {
            EXPECT_TRUE(t->done->flipped);
        }
        if (t->activation) {
            EXPECT_TRUE(t->activation->flipped);
        }
    }
}

TEST_F(ScriptableVisualTest, FrameCallbacksRunEachTimeTheFrameStarts) {
    build();
    run("setVar(\"hits\", 0);"
        "getName(\"lamp\").se(1, true, 2, function() { setVar(\"hits\", hits + 1); });"
        "getName(\"lamp\").se(0, false, 0, function() { setVar(\"hits\", 100); });"
        "getName(\"lamp\").ee(3, false, 1, function() { setVar(\"blinks\", 1); });");
    // A reference into the interpreter's variables, so each check sees whatever the callbacks have
    // set by then.
    const auto& vars = utils::Scripter::instance->interp->variables;
    for (int round = 1; round <= 2; ++round) {
        visual()->activateTexture(1);
        advance(0.32);
        // Each round adds exactly one hit; had the callback registered for index 0 run, hits would
        // be 100.
        visual()->activateTexture(0, true);
        EXPECT_EQ(vars.at("hits"), Value(round)) << "a still final picture takes no callback";
    }
    // Index 3 is slot 4, the animated "lamp_blink"; 0.32 seconds is past the start of its frame 1,
    // so the callback registered for index 3 and frame 1 sets blinks.
    visual()->activateTexture(3, true);
    advance(0.32);
    EXPECT_EQ(vars.at("blinks"), Value(1));
}

TEST_F(ScriptableVisualTest, TheGlobalBlockShowsTheSavedTexturesFinalPicture) {
    build();
    visual()->activateTexture(1, true);
    platform::core::ByteBuffer saved;
    visual()->globalSave(saved);
    // A fresh room puts the visual back on index 0 before the saved block is read.
    build();
    saved.setPosition(0);
    visual()->globalLoad(saved);
    EXPECT_EQ(visual()->activeTexture, 1);
    EXPECT_EQ(shown(), visual()->textures[1]->done) << "without its animation";

    platform::core::ByteBuffer other;
    // The hand-made buffer holds the base module's block, then a field block in which an
    // unrecognised key comes before activeTextureKey.
    modules::Module().globalSave(other);
    {
        modules::FieldBlockWriter block(other);
        block.writeInt(0x2222222, 1);
        block.writeInt(ScriptableVisual::activeTextureKey, 2);
    }
    // The writer's scope has ended before the buffer is rewound and read.
    other.setPosition(0);
    visual()->globalLoad(other);
    EXPECT_EQ(visual()->activeTexture, 2);
    EXPECT_EQ(shown(), nullptr);
    // Loading skips the unknown field and reads to the very end of the buffer.
    EXPECT_EQ(other.position(), other.length());
}

}  // namespace
