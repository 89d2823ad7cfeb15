// Scrolls and text signs: automatic and forced readings by hints setting, story flag, conditions
// and the one-time rule; the prompt one frame after a contact; the picture; the global block.
#include <gtest/gtest.h>

#include "game/modules/levelBridges/LevelObjectFixture.hpp"
#include "game/modules/FieldBlockWriter.hpp"
#include "game/modules/base/InteractionModule.hpp"
#include "game/modules/interactive/Scroll.hpp"
#include "game/modules/interactive/TextSign.hpp"
#include "game/modules/visuals/InteractionVisualModule.hpp"
#include "game/modules/visuals/VisualBounceModule.hpp"
#include "game/render/ExtStamp.hpp"

using modules::interactive::Scroll;
using modules::interactive::TextSign;

namespace {

using namespace levelobjects;

// Fixture for scrolls: builds room "here" with the hero on (1, 7) and the object under test on (5,
// 7), and reads results from the banner and the played sounds.
class ScrollTest : public LevelObjectTest {
protected:
    void SetUp() override {
        // Set before the base SetUp so the tables it loads hold the key for the hint with id 2 in
        // room "here"; a scroll shows that table text, not its own text property.
        autoTexts = "key\ten\n#map_here_hint_2_text\tPress jump\n";
        LevelObjectTest::SetUp();
    }
    void TearDown() override {
        // Scroll::showHints is static and outlives the test, so the hints-off cases are undone
        // here to keep them out of later tests.
        Scroll::showHints = true;
        LevelObjectTest::TearDown();
    }
    std::shared_ptr<Scroll> scroll() const { return object<Scroll>(2); }
    // The sounds and banner from entering the room are cleared, so every check afterwards sees
    // only what touches and jumps produce; objectId lets the same room hold a TEXT_SIGN.
    void build(TiledProperties properties, int objectId = SCROLL) {
        enter(makeRoom("here", {at(1, PLAYER, 1, 7), at(2, objectId, 5, 7, std::move(properties))}));
        sounds.clear();
        clearBanner();
    }
    /// The hero steps onto the scroll; true when its text showed.
    bool touch() {
        // Stepping in from the neighbouring cell raises a fresh contact on (5, 7); the banner is
        // cleared between the two moves so only the arrival on the scroll counts.
        arrive(4, 7);
        clearBanner();
        arrive(5, 7);
        return !banner().empty();
    }
    /// A jump press on the scroll's cell; true when its text showed. The press is always taken.
    bool jump() {
        clearBanner();
        // altUse reports whether the press was consumed; it must be true even when nothing is
        // read, otherwise the hero would jump on the scroll's cell.
        EXPECT_TRUE(scroll()->use->use->altUse()) << "the hero cannot jump on a scroll";
        return !banner().empty();
    }
    void leave() { arrive(6, 7); }
};

// Each case rebuilds the room, so a read or one-time state from one case never carries into the
// next.
TEST_F(ScrollTest, ReadingsByHintsSettingStoryAndOneTime) {
    struct Case {
        const char* name;
        bool hints;
        TiledProperties properties;
        bool pictureShown, readOnContact, promptAfterContact, readOnJump;
    };
    // A story scroll reads with hints off; with hints off a plain hint reads only on a jump; a
    // one-time hint with hints off gets no prompt but still reads on a jump; a failing condition
    // offers the prompt but never reads.
    const Case cases[] = {
        {"hint, hints on", true, {}, true, true, true, true},
        {"hint, hints off", false, {}, false, false, true, true},
        {"one-time hint, hints off", false, {{"onetime", ""}}, false, false, false, true},
        {"story, hints off", false, {{"story", ""}}, true, true, true, true},
        {"failing condition", true, {{"condition", "memo:never"}}, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scroll::showHints = c.hints;
        build(c.properties);
        EXPECT_EQ(scroll()->icon->visible, c.pictureShown);
        EXPECT_EQ(touch(), c.readOnContact);
        // In every case the prompt is still off right after the contact; it comes one frame later.
        EXPECT_FALSE(scroll()->use->enabled) << "the prompt waits a frame";
        frame();
        EXPECT_EQ(scroll()->use->enabled, c.promptAfterContact);
        EXPECT_EQ(jump(), c.readOnJump);
        // Each reading plays one sound: the first case expects 2, the hints-off hint 1, and the
        // failing condition 0.
        EXPECT_EQ(sounds.size(), (c.readOnContact ? 1u : 0u) + (c.readOnJump ? 1u : 0u));
    }
}

TEST_F(ScrollTest, TheTextShownIsTheLocalisedTextOfTheScrollsKey) {
    // The property's escaped "\n" and "\N" both become newlines in scroll()->text, yet the banner
    // shows the table text for the scroll's key.
    build({{"text", "raw\\ntext\\Nhere"}});
    EXPECT_EQ(scroll()->text.toText(), "raw\ntext\nhere");
    EXPECT_TRUE(touch());
    EXPECT_EQ(banner(), onBanner("Press jump"));
    EXPECT_EQ(sounds, (Texts{"assets/sfx/scroll.ogg"}));
}

TEST_F(ScrollTest, AOneTimeScrollIsReadOnceAndStaysReadThroughItsGlobalBlock) {
    build({{"onetime", ""}});
    EXPECT_TRUE(touch());
    // After its one reading a one-time scroll hides its picture, keeps the prompt off, and reads
    // neither on a jump nor on a later contact.
    EXPECT_TRUE(scroll()->shown);
    EXPECT_FALSE(scroll()->icon->visible);
    frame();
    EXPECT_FALSE(scroll()->use->enabled);
    EXPECT_FALSE(jump());
    leave();
    EXPECT_FALSE(touch());

    // globalSave records the read state; rebuilding the room makes an unread scroll with its
    // picture shown, and loading the block restores the read state and hides the picture.
    platform::core::ByteBuffer saved;
    scroll()->globalSave(saved);
    build({{"onetime", ""}});
    ASSERT_TRUE(scroll()->icon->visible);
    // The buffer is rewound so the load starts where the save began.
    saved.setPosition(0);
    scroll()->globalLoad(saved);
    EXPECT_TRUE(scroll()->shown);
    EXPECT_FALSE(scroll()->icon->visible);
    EXPECT_FALSE(touch());
    EXPECT_FALSE(jump());
}

// The block is a plain Module's global block followed by a field under an id the scroll does not
// read: the load must skip it, consume the whole buffer and leave shown false.
TEST_F(ScrollTest, AGlobalBlockOfAnotherVersionIsReadFieldByField) {
    build({{"onetime", ""}});
    platform::core::ByteBuffer other;
    modules::Module().globalSave(other);
    {
        // The inner scope ends this writer before the buffer is rewound and read.
        modules::FieldBlockWriter block(other);
        block.writeInt(0x0BADF00D, 7);
    }
    other.setPosition(0);
    scroll()->globalLoad(other);
    EXPECT_FALSE(scroll()->shown) << "a missing field leaves it as it was";
    EXPECT_EQ(other.position(), other.length());
    EXPECT_TRUE(touch());
}

// With "noicon" there is no picture and no VisualBounceModule is added, but a contact still reads
// the scroll.
TEST_F(ScrollTest, WithoutAPictureNothingBobs) {
    build({{"noicon", ""}});
    EXPECT_EQ(scroll()->icon, nullptr);
    EXPECT_EQ(scroll()->parent->getFast<modules::visuals::VisualBounceModule>(), nullptr);
    EXPECT_TRUE(touch());
}

TEST_F(ScrollTest, NullWrittenByNameTakesAwayThePictureAndTheConditions) {
    build({{"condition", "memo:never"}});
    EXPECT_FALSE(touch());
    leave();
    // The scroll is wrapped as a script value so its fields can be written by name.
    const platform::core::Value self(std::static_pointer_cast<platform::core::Object>(scroll()));
    platform::core::FieldAccess::set(self, "conditions", platform::core::Value());
    platform::core::FieldAccess::set(self, "icon", platform::core::Value());
    EXPECT_TRUE(scroll()->conditions.empty());
    EXPECT_EQ(scroll()->icon, nullptr);
    // Once both fields are null the condition that blocked the first touch is gone, so contact and
    // jump both read.
    EXPECT_TRUE(touch()) << "an absent condition list passes";
    frame();
    EXPECT_TRUE(jump());
}

// The bounce targets the scroll's picture with an offset of 3.0; the picture sits at x 2.
TEST_F(ScrollTest, APictureBobsAroundThreePixelsDown) {
    build({});
    const auto bounce = scroll()->parent->getFast<modules::visuals::VisualBounceModule>();
    ASSERT_NE(bounce, nullptr);
    EXPECT_EQ(bounce->target, scroll()->icon);
    EXPECT_EQ(bounce->offset, 3.0);
    EXPECT_EQ(scroll()->icon->x, 2);
}

// TEXT_SIGN puts a TextSign component on the entity instead of a Scroll, reports its own name, and
// reads and marks itself shown on arrival like a one-time scroll.
TEST_F(ScrollTest, ATextSignIsAScrollUnderItsOwnName) {
    build({{"onetime", ""}}, TEXT_SIGN);
    const auto entity = game->guids.at(2);
    EXPECT_EQ(entity->getFast<Scroll>(), nullptr);
    const auto sign = entity->getFast<TextSign>();
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->get_name(), "modules.interactive.TextSign");
    clearBanner();
    arrive(5, 7);
    EXPECT_EQ(banner(), onBanner("Press jump"));
    EXPECT_TRUE(sign->shown);
}

}  // namespace
