// Artefact pedestals: placing the wanted artefact (with its refusals, which leave the jump to the
// hero), the activation and done pictures, the hero stepping off, the memo and script on
// completion, the prompt, and the completed state in the global block.

#include "game/modules/pickups/LevelObjectFixture.hpp"

#include "game/modules/FieldBlockWriter.hpp"
#include "game/modules/base/InteractionModule.hpp"
#include "game/modules/interactive/ArtefactSlot.hpp"
#include "game/render/AnimationPlayer.hpp"
#include "game/render/ExtSprite.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/render/ProgramAnimation.hpp"
#include "game/scenes/DecorationInfo.hpp"
#include "game/utils/Scripter.hpp"

namespace {

using modules::interactive::ArtefactSlot;

class ArtefactSlotTest : public objtest::LevelObjectTest {
protected:
    void SetUp() override {
        LevelObjectTest::SetUp();
        // The Lamp gets three pictures, each with its own offset; the done picture's offset (1,
        // -2) is the one checked on the shown picture after activation, and the activation picture
        // is a .gif so it has frames to play through.
        lamp = artefact("Lamp");
        lamp->inactive = std::make_shared<scenes::DecorationInfo>("assets/artefacts/pedestal_off", 0, 0);
        lamp->activate = std::make_shared<scenes::DecorationInfo>("assets/artefacts/pedestal_on.gif", 0, -2);
        lamp->done = std::make_shared<scenes::DecorationInfo>("assets/artefacts/pedestal_done", 1, -2);
        // This script only sets the scene's cutscene lock, so the tests can tell that it ran by
        // reading scene->cutsceneLock.
        assets->put("assets/scripts/lamp_lit.lvs", "game.cutsceneLock = true;");
    }
    void TearDown() override {
        // The lamp_lit script leaves the lock set and a Scripter instance behind; both are reset
        // here so that no later test starts with them.
        scene->cutsceneLock = false;
        utils::Scripter::instance = nullptr;
        LevelObjectTest::TearDown();
    }
    // Every pedestal wants the Lamp, whatever properties are passed. The last argument, 30,
    // appears in the condition text key that the conditions test expects.
    objtest::EntityPtr pedestal(objtest::Props properties = {}, int x = 6) {
        properties["item"] = "Lamp";
        return object("modules.interactive.ArtefactSlot", x, 7, properties, {}, 30);
    }
    static std::shared_ptr<ArtefactSlot> slotOf(const objtest::EntityPtr& e) { return part<ArtefactSlot>(e); }
    void giveLamp() { Progress::inventory->addItem(*lamp->item); }
    bool hasLamp() const { return Progress::inventory->hasItem(*lamp->item); }
    std::shared_ptr<scenes::ArtefactInfo> lamp;
};

// With no lamp in the inventory, altUse returns false, which leaves the jump to the hero. The
// pedestal shows its need text, plays "no_item" and stays on its inactive picture.
TEST_F(ArtefactSlotTest, WithoutTheArtefactThePedestalRefusesAndTheHeroJumps) {
    const auto s = slotOf(pedestal());
    EXPECT_FALSE(s->use->altUse());
    EXPECT_EQ(banner(), "#NEED_LAMP");
    EXPECT_EQ(effects, std::vector<std::string>{"no_item"});
    EXPECT_FALSE(s->completed);
    EXPECT_TRUE(s->inactive->visible);
}

TEST_F(ArtefactSlotTest, FailingConditionsKeepTheArtefactAndShowTheirText) {
    struct Case {
        objtest::Props properties;
        std::string text;
    };
    // The first case has no conditionText, so the generic "#SEQUENCE_WAIT" banner shows. The
    // second has one, so the banner shows a per-object text key and not the raw text. Its own
    // conditionText "Not yet\\nlater" never appears as such.
    for (const auto& c : {Case{{{"condition", " memo:ready , !memo:broken"}}, "#SEQUENCE_WAIT"},
                          Case{{{"condition", "memo:ready"}, {"conditionText", "Not yet\\nlater"}},
                               "#map_tower_slot_30_conditionText"}}) {
        SCOPED_TRACE(c.text);
        giveLamp();
        const auto s = slotOf(pedestal(c.properties));
        EXPECT_FALSE(s->use->altUse());
        EXPECT_EQ(banner(), c.text);
        EXPECT_TRUE(hasLamp());
        EXPECT_FALSE(s->completed);
        // The conditions hold once the memo is there (items trimmed).
        Progress::memo = {"ready"};
        EXPECT_TRUE(s->use->altUse());
        EXPECT_TRUE(s->completed);
        EXPECT_FALSE(hasLamp());
        // Clearing the memo makes the next case start with its conditions failing again.
        Progress::memo.clear();
    }
    // The escaped sequences in the property become real line breaks: both "\\N" and "\\n" turn
    // "a\\Nb\\nc" into "a\nb\nc".
    EXPECT_EQ(slotOf(pedestal({{"conditionText", "a\\Nb\\nc"}}))->conditionFailText, std::optional<std::string>("a\nb\nc"));
}

TEST_F(ArtefactSlotTest, PlacingTheArtefactPlaysTheActivationThenTheDonePicture) {
    giveLamp();
    const auto s = slotOf(pedestal({{"memo", "lamp_lit"}, {"script", "lamp_lit"}}));
    EXPECT_TRUE(s->use->altUse());
    EXPECT_FALSE(hasLamp());
    EXPECT_TRUE(s->completed);
    EXPECT_FALSE(s->inactive->visible);
    EXPECT_TRUE(s->activation->visible);
    EXPECT_TRUE(s->activation->player->playing);
    EXPECT_FALSE(s->activated->visible);
    // Placing the lamp does not write the memo yet; the memo and the script wait until the
    // activation picture has finished.
    EXPECT_TRUE(Progress::memo.empty());
    // Five frames of 0.1 s: the end of the first loop.
    advance(0.45);
    EXPECT_TRUE(s->activation->visible);
    advance(0.1);
    EXPECT_FALSE(s->activation->visible);
    EXPECT_TRUE(s->activated->visible);
    EXPECT_TRUE(s->activated->player->playing);
    // The switch to the done picture at about 0.5 s also writes the memo and runs the script.
    EXPECT_EQ(Progress::memo, std::vector<std::string>{"lamp_lit"});
    EXPECT_TRUE(scene->cutsceneLock);  // the script ran
    EXPECT_DOUBLE_EQ(s->activated->x, 1);
    EXPECT_DOUBLE_EQ(s->activated->y, -2);
}

TEST_F(ArtefactSlotTest, WithoutAnActivationPictureItCompletesWithinTheUseAndAMemoIsListedOnce) {
    lamp->activate = nullptr;
    // The memo already holds "lamp_lit", so completing does not add it a second time.
    Progress::memo = {"lamp_lit"};
    giveLamp();
    const auto s = slotOf(pedestal({{"memo", "lamp_lit"}}));
    s->use->altUse();
    EXPECT_TRUE(s->activated->visible);
    EXPECT_EQ(Progress::memo, std::vector<std::string>{"lamp_lit"});
}

TEST_F(ArtefactSlotTest, ACompletedPedestalRepeatsItsChecksButTakesNoSecondArtefact) {
    lamp->activate = nullptr;
    giveLamp();
    // There are two copies, so after the first use one lamp is still in the inventory for the
    // repeated check.
    giveLamp();
    const auto s = slotOf(pedestal({{"script", "lamp_lit"}}));
    s->use->altUse();
    ASSERT_TRUE(s->completed);
    scene->cutsceneLock = false;
    effects.clear();
    // With a further copy: nothing is taken, the script does not run again, the hero jumps.
    EXPECT_FALSE(s->use->altUse());
    EXPECT_TRUE(hasLamp());
    EXPECT_FALSE(scene->cutsceneLock);
    EXPECT_TRUE(effects.empty());
    // Without one: the pedestal answers as it did before it was completed.
    Progress::inventory->useItem(*lamp->item);
    ASSERT_FALSE(hasLamp());
    EXPECT_FALSE(s->use->altUse());
    EXPECT_EQ(banner(), "#NEED_LAMP");
    EXPECT_EQ(effects, std::vector<std::string>{"no_item"});
    EXPECT_TRUE(s->completed);
}

TEST_F(ArtefactSlotTest, ThePedestalsScriptRunsBeforeItCountsAsCompleted) {
    lamp->activate = nullptr;
    // The script reads the pedestal's own completed flag through the scripting API. Its value
    // shows whether completion is set before or after the script runs.
    assets->put("assets/scripts/read_slot.lvs", "seenCompleted = getObj('slot').getFast('modules.interactive.ArtefactSlot').completed;");
    giveLamp();
    const auto e = pedestal({{"script", "read_slot"}});
    e->name = "slot";
    // The list update registers the entity under its new name "slot", so getObj can find it.
    scene->updateLists();
    const auto s = slotOf(e);
    s->use->altUse();
    EXPECT_TRUE(s->completed);
    ASSERT_TRUE(utils::Scripter::instance);
    // The script saw false, so it runs before completed is set.
    EXPECT_EQ(utils::Scripter::instance->interp->variables.at("seenCompleted"), platform::core::Value(false));
}

TEST_F(ArtefactSlotTest, AHeroElsewhereInThePedestalsColumnIsSentOffToo) {
    // Activated from a script while the hero stands on a ledge above the pedestal.
    ground(5, 5);
    ground(6, 5);
    makeHero(6, 4);
    const auto s = slotOf(pedestal());
    // activate() is called directly, not through the use interaction, as a script would call it.
    s->activate();
    EXPECT_TRUE(hero->movement->moving) << "the hero walks off, as on the pedestal itself";
    advance(0.7);
    EXPECT_EQ(heroCell(), std::make_pair(5, 4));
}

TEST_F(ArtefactSlotTest, TheHeroOnThePedestalStepsOffLeftThenRightElseIsHeld) {
    struct Case {
        bool blockLeft, blockRight;
        int column;  // where the hero ends
        bool held;
    };
    // The hero faces left: sent right it only turns, as the walk input would.
    for (const Case c : {Case{false, false, 5, false}, Case{true, false, 6, false}, Case{true, true, 6, true}}) {
        SCOPED_TRACE(testing::Message() << c.blockLeft << c.blockRight);
        map->clear();
        floorRow(8);
        if (c.blockLeft) ground(5, 7);
        if (c.blockRight) ground(7, 7);
        makeHero(6, 7);
        giveLamp();
        const auto s = slotOf(pedestal());
        s->use->altUse();
        // The hero is held only when both neighbours are ground.
        EXPECT_EQ(hero->lockedBy(ArtefactSlot::LOCK), c.held);
        advance(0.7);
        EXPECT_EQ(heroCell().first, c.column);
        EXPECT_EQ(hero->facing(), c.blockLeft && !c.blockRight ? 1 : -1);
        // After 0.7 s the lock has been released in every case.
        EXPECT_FALSE(hero->lockedBy(ArtefactSlot::LOCK));
    }
}

// The arrow and the icon bob through their own steps, each moved by a ProgramAnimation
// component of the pedestal's entity.
TEST_F(ArtefactSlotTest, TheArrowAndTheIconBobAsTwoComponentsOfThePedestal) {
    const auto e = pedestal();
    const auto s = slotOf(e);
    std::vector<std::shared_ptr<modules::Module>> motions;
    for (const auto& m : e->modules)
        if (std::dynamic_pointer_cast<render::ProgramAnimation>(m)) motions.push_back(m);
    // The pedestal entity carries exactly two ProgramAnimation modules, the arrow's first and then
    // the icon's.
    ASSERT_EQ(motions.size(), 2u);
    EXPECT_EQ(motions[0], s->arrowMotion);
    EXPECT_EQ(motions[1], s->iconMotion);
    // The icon's starting y depends on its height, so it is computed here and not written as a
    // constant.
    const double y0 = -14 - s->icon->height;
    EXPECT_DOUBLE_EQ(s->arrow->y, -12);
    EXPECT_DOUBLE_EQ(s->icon->y, y0);
    advance(0.15);   // the arrow's third step (0.12 to 0.24), the icon's second (0.12 to 0.18)
    // The arrow has moved from -12 to -10, and the icon has moved one pixel down from its start.
    EXPECT_DOUBLE_EQ(s->arrow->y, -10);
    EXPECT_DOUBLE_EQ(s->icon->y, y0 + 1);
}

TEST_F(ArtefactSlotTest, ThePromptShowsForTheHeroOnlyAndNeverOnceCompleted) {
    lamp->activate = nullptr;
    const auto e = pedestal();
    const auto s = slotOf(e);
    // Contact from a marker entity that is not the hero leaves the prompt hidden.
    e->getFast<modules::base::GridModule>()->onContacted.dispatch(marker(6, 6));
    EXPECT_FALSE(s->arrow->visible);
    touch(e);
    EXPECT_TRUE(s->arrow->visible);
    EXPECT_TRUE(s->icon->visible);
    // Leaving hides the icon together with the arrow.
    leave(e);
    EXPECT_FALSE(s->icon->visible);
    giveLamp();
    touch(e);
    s->use->altUse();
    EXPECT_FALSE(s->arrow->visible);
    touch(e);
    // After completion, even a fresh touch by the hero does not bring the arrow back.
    EXPECT_FALSE(s->arrow->visible);
}

TEST_F(ArtefactSlotTest, TheCompletedStateComesBackFromTheGlobalBlockWithoutScriptOrMemo) {
    platform::core::ByteBuffer stream;
    // The stream starts with the base Module's global data, followed by a field block. The block
    // holds an unknown key 0x7777 that the reader must skip, as well as the completed flag.
    modules::Module().globalSave(stream);
    {
        // The block is written in its own scope, so the writer is gone before the stream is
        // rewound and read.
        modules::FieldBlockWriter block(stream);
        block.writeString(0x7777, "unknown");
        block.writeBool(ArtefactSlot::completedKey, true);
    }
    const auto s = slotOf(pedestal({{"memo", "lamp_lit"}, {"script", "lamp_lit"}}));
    stream.setPosition(0);
    s->globalLoad(stream);
    // Loading consumes the whole stream, the unknown field included.
    EXPECT_EQ(stream.position(), stream.length());
    // postload shows the done picture at frame 0 without running the script or writing the memo,
    // although the pedestal has both properties.
    s->postload();
    EXPECT_TRUE(s->completed);
    EXPECT_TRUE(s->activated->visible);
    EXPECT_EQ(s->activated->player->get_frame(), 0);
    EXPECT_FALSE(s->inactive->visible);
    EXPECT_FALSE(s->arrow->visible);
    EXPECT_TRUE(Progress::memo.empty());
    EXPECT_FALSE(scene->cutsceneLock);
    // And it writes what it read.
    platform::core::ByteBuffer written;
    s->globalSave(written);
    written.setPosition(0);
    // A fresh pedestal that reads what the restored one wrote also comes back completed.
    const auto fresh = slotOf(pedestal());
    fresh->globalLoad(written);
    EXPECT_TRUE(fresh->completed);
}

TEST_F(ArtefactSlotTest, APedestalWithoutItsArtefactCannotBeBuilt) {
    // Naming an artefact that is not registered makes construction throw.
    EXPECT_THROW(object("modules.interactive.ArtefactSlot", 6, 7, {{"item", "Nothing"}}), platform::core::Error);
}

}  // namespace
