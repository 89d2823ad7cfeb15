// Triggers (enter, leave and use scripts, the entry text, the prompt picture) and scripted
// interactors (conditions, memo, script, self-removal unless cancelled, kept gone across visits).
#include <gtest/gtest.h>

#include <algorithm>

#include "game/modules/levelBridges/LevelObjectFixture.hpp"
#include "game/modules/base/InteractionModule.hpp"
#include "game/modules/interactive/ScriptedInteractor.hpp"
#include "game/modules/interactive/Trigger.hpp"
#include "game/modules/visuals/InteractionVisualModule.hpp"

using modules::interactive::ScriptedInteractor;
using modules::interactive::Trigger;
using platform::core::Value;

namespace {

using namespace levelobjects;

// Fixture for triggers: records which scripts ran in the script text "ran" and puts objects in
// room "here" with the trigger under id 2.
class TriggerTest : public LevelObjectTest {
protected:
    void SetUp() override {
        // Set before the base SetUp so the tables hold the entry text for the trigger with id 2 in
        // room "here".
        autoTexts = "key\ten\n#map_here_trigger_2_text\tMind the gap\n";
        LevelObjectTest::SetUp();
        // Each script appends its name to the global text "ran"; "yes" and "no" answer.
        world.assets->put("assets/scripts/enter.lvs", "setVar(\"ran\", ran + \"enter;\");");
        world.assets->put("assets/scripts/leave.lvs", "setVar(\"ran\", ran + \"leave;\");");
        // "yes" ends with true and "no" with false; "one" ends with the number 1 and "nothing"
        // ends with no value, both to check that only true counts as an answer.
        world.assets->put("assets/scripts/yes.lvs", "setVar(\"ran\", ran + \"yes;\"); true;");
        world.assets->put("assets/scripts/no.lvs", "setVar(\"ran\", ran + \"no;\"); false;");
        world.assets->put("assets/scripts/one.lvs", "setVar(\"ran\", ran + \"one;\"); 1;");
        world.assets->put("assets/scripts/nothing.lvs", "setVar(\"ran\", ran + \"nothing;\");");
        // Appends the useScript field read from this, so the name shows up only when this is the
        // trigger.
        world.assets->put("assets/scripts/self.lvs", "setVar(\"ran\", ran + this.useScript + \";\");");
    }
    void resetRan() {
        utils::Scripter::run("assets/none", Value());  // makes the host
        // "ran" starts as an empty text, so each script's ran + "...;" appends to a text from the
        // first run.
        utils::Scripter::instance->setVar("ran", Value(""));
    }
    Texts ranNames() const {
        const std::string all = utils::Scripter::instance->interp->variables.at("ran").toText();
        Texts names;
        std::size_t start = 0;
        // Splits on ';' and drops the piece after the last one, so "enter;leave;" gives {"enter",
        // "leave"}.
        for (std::size_t end; (end = all.find(';', start)) != std::string::npos; start = end + 1)
            names.push_back(all.substr(start, end - start));
        return names;
    }
    std::shared_ptr<Trigger> trigger() const { return object<Trigger>(2); }
    EntityPtr crateAt(int column) {
        // A bare moveable entity, so triggers can be tested with something other than the hero;
        // the frame after adding it lets the game take it in before it moves.
        auto crate = std::make_shared<objects::ModularEntity>();
        crate->request<modules::base::MoveableModule>();
        crate->getFast<modules::base::GridModule>()->setPos(column, 7);
        game->add(crate);
        frame();
        return crate;
    }

};

TEST_F(TriggerTest, EnterAndLeaveScriptsRunForAnyEntityTheTextOnlyForTheHero) {
    // The text property is present but empty; only its presence matters, since the banner still
    // shows the table text for the key.
    enter(makeRoom("here", {at(1, PLAYER, 1, 7),
                            at(2, TRIGGER, 5, 7, {{"enterScript", "enter"}, {"leaveScript", "leave"}, {"text", ""}})}));
    resetRan();
    const auto crate = crateAt(4);
    const auto mover = crate->getFast<modules::base::MoveableModule>();
    // Raises the contacts of a move onto (5, 7) for the crate, which runs the enter script but
    // shows no text.
    mover->trigger(5, 7);
    EXPECT_EQ(ranNames(), (Texts{"enter"}));
    EXPECT_EQ(banner(), "") << "no text for a crate";
    mover->trigger(6, 7);
    EXPECT_EQ(ranNames(), (Texts{"enter", "leave"}));

    // The hero sees the text each time it enters, after the enter script ran.
    for (int visit = 0; visit < 2; ++visit) {
        clearBanner();
        arrive(5, 7);
        EXPECT_EQ(banner(), onBanner("Mind the gap")) << visit;
        arrive(6, 7);
    }
    // Each of the hero's two visits adds one enter and one leave after the crate's pair.
    EXPECT_EQ(ranNames(), (Texts{"enter", "leave", "enter", "leave", "enter", "leave"}));
}

// Without the text property no banner shows even though the tables hold the key, and an absent
// script stays null.
TEST_F(TriggerTest, WithoutTheTextPropertyNothingIsShownWhateverTheTablesHold) {
    enter(makeRoom("here", {at(1, PLAYER, 1, 7), at(2, TRIGGER, 5, 7)}));
    arrive(5, 7);
    EXPECT_EQ(banner(), "");
    EXPECT_TRUE(trigger()->enterScript.isNull());
}

// A trigger with a useScript is offered to the jump control only; the jump is taken only when the
// script ends with true, not with false, 1 or no value.
TEST_F(TriggerTest, OnlyAUseScriptAnsweringTrueTakesTheJump) {
    struct Case {
        const char* script;
        bool taken;
    };
    for (const Case c : {Case{"yes", true}, Case{"no", false}, Case{"one", false}, Case{"nothing", false}}) {
        SCOPED_TRACE(c.script);
        enter(makeRoom("here", {at(1, PLAYER, 1, 7), at(2, TRIGGER, 5, 7, {{"useScript", c.script}})}));
        resetRan();
        EXPECT_TRUE(trigger()->use->altUsable);
        EXPECT_FALSE(trigger()->use->usable);
        EXPECT_EQ(trigger()->use->altUse(), c.taken);
        EXPECT_EQ(ranNames(), (Texts{c.script}));
    }
}

// The script sees the trigger as this, so this.useScript reads "self".
TEST_F(TriggerTest, ScriptsGetTheTriggerAsThis) {
    enter(makeRoom("here", {at(1, PLAYER, 1, 7), at(2, TRIGGER, 5, 7, {{"useScript", "self"}})}));
    resetRan();
    trigger()->use->altUse();
    EXPECT_EQ(ranNames(), (Texts{"self"}));
}

// Without a useScript neither control is offered; a picture path that loads nothing gets a
// placeholder at (1, -19), hidden until a contact.
TEST_F(TriggerTest, WithoutAUseScriptNeitherControlUsesItEvenWithAPrompt) {
    enter(makeRoom("here", {at(1, PLAYER, 1, 7), at(2, TRIGGER, 5, 7, {{"visual", "no such picture"}})}));
    EXPECT_FALSE(trigger()->use->altUsable);
    EXPECT_FALSE(trigger()->use->usable);
    const auto prompt = trigger()->parent->getFast<modules::visuals::InteractionVisualModule>();
    ASSERT_NE(prompt, nullptr);
    ASSERT_NE(prompt->icon, nullptr) << "the placeholder picture";
    EXPECT_EQ(prompt->icon->x, 1);
    EXPECT_EQ(prompt->icon->y, -19);
    EXPECT_FALSE(prompt->icon->visible);
}

// Adds a script that cancels the removal and one that fails by calling a function that does not
// exist.
class InteractorTest : public TriggerTest {
protected:
    void SetUp() override {
        TriggerTest::SetUp();
        world.assets->put("assets/scripts/keep.lvs", "setVar(\"ran\", ran + \"keep;\"); this.cancel();");
        world.assets->put("assets/scripts/fail.lvs", "setVar(\"ran\", ran + \"fail;\"); nosuchfunction();");
    }
    std::shared_ptr<ScriptedInteractor> interactor() const { return object<ScriptedInteractor>(2); }
    // Counts occurrences rather than checking presence, so a memo recorded twice would show as 2.
    int memoCount(const std::string& memo) const {
        return static_cast<int>(std::count(Progress::memo.begin(), Progress::memo.end(), memo));
    }
};

// A use records the memo and runs the script at once; the entity is fullGlobal and leaves the
// scene after the next frame.
TEST_F(InteractorTest, AUseRecordsTheMemoRunsTheScriptAndRemovesTheObject) {
    enter(makeRoom("here", {at(1, PLAYER, 1, 7), at(2, INTERACTOR, 5, 7, {{"memo", "lever"}, {"script", "enter"}})}));
    resetRan();
    const auto entity = interactor()->parent->self();
    EXPECT_TRUE(entity->fullGlobal);
    EXPECT_TRUE(interactor()->use->altUse());
    EXPECT_EQ(ranNames(), (Texts{"enter"}));
    EXPECT_EQ(memoCount("lever"), 1);
    frame();
    EXPECT_FALSE(inScene(entity));
}

// this.cancel() keeps the object, so the script runs again on a second use, while the memo is
// still recorded only once.
TEST_F(InteractorTest, ACancelledUseKeepsTheObjectAndTheMemoIsRecordedOnce) {
    enter(makeRoom("here", {at(1, PLAYER, 1, 7), at(2, INTERACTOR, 5, 7, {{"memo", "lever"}, {"script", "keep"}})}));
    resetRan();
    const auto entity = interactor()->parent->self();
    interactor()->use->altUse();
    interactor()->use->altUse();
    frame();
    EXPECT_TRUE(inScene(entity));
    EXPECT_EQ(ranNames(), (Texts{"keep", "keep"}));
    EXPECT_EQ(memoCount("lever"), 1);
}

// With no script nothing can cancel, so the object goes after the next frame.
TEST_F(InteractorTest, WithoutAScriptTheUseRemovesAtOnce) {
    enter(makeRoom("here", {at(1, PLAYER, 1, 7), at(2, INTERACTOR, 5, 7)}));
    const auto entity = interactor()->parent->self();
    interactor()->use->altUse();
    frame();
    EXPECT_FALSE(inScene(entity));
}

// The condition text is split on commas and trimmed; until both memos hold, the prompt stays off
// and a use is consumed but records nothing and removes nothing.
TEST_F(InteractorTest, FailingConditionsHideThePromptAndAUseDoesNothingButTakesTheJump) {
    enter(makeRoom("here", {at(1, PLAYER, 1, 7),
                            at(2, INTERACTOR, 5, 7, {{"memo", "lever"}, {"condition", " memo:power , memo:lamp"}})}));
    EXPECT_EQ(interactor()->conditions, (Texts{"memo:power", "memo:lamp"}));
    arrive(5, 7);
    EXPECT_FALSE(interactor()->icon->enabled);
    const auto entity = interactor()->parent->self();
    EXPECT_TRUE(interactor()->use->altUse()) << "the hero does not jump either";
    frame();
    EXPECT_TRUE(inScene(entity));
    EXPECT_EQ(memoCount("lever"), 0);

    Progress::memo = {"power", "lamp"};
    // Stepping off and back raises a new contact, which checks the conditions again after the
    // memos were set.
    arrive(6, 7);
    arrive(5, 7);
    EXPECT_TRUE(interactor()->icon->enabled);
    interactor()->use->altUse();
    frame();
    EXPECT_FALSE(inScene(entity));
}

// The script's error escapes altUse; the memo is already recorded by then, but the object is not
// removed.
TEST_F(InteractorTest, AFailingScriptLeavesTheMemoAndTheObject) {
    enter(makeRoom("here", {at(1, PLAYER, 1, 7), at(2, INTERACTOR, 5, 7, {{"memo", "lever"}, {"script", "fail"}})}));
    resetRan();
    const auto entity = interactor()->parent->self();
    EXPECT_ANY_THROW(interactor()->use->altUse());
    frame();
    EXPECT_EQ(memoCount("lever"), 1);
    EXPECT_TRUE(inScene(entity));
}

// The object placed with the name "lever" can be found by that name from scripts; once removed it
// stays out of the scene after warping away and back, while the untouched one with id 3 returns.
TEST_F(InteractorTest, ARemovedObjectStaysGoneOnTheNextVisit) {
    auto here = makeRoom("here", {at(1, PLAYER, 1, 7), at(2, INTERACTOR, 5, 7, {}, "lever"), at(3, INTERACTOR, 9, 7, {}, "other")});
    auto there = makeRoom("there", {at(1, PLAYER, 1, 7)});
    enter(here);
    utils::Scripter::run("assets/none", Value());
    EXPECT_EQ(utils::Scripter::instance->getTrigger("lever").as<ScriptedInteractor>(), interactor());
    interactor()->use->altUse();
    frame();
    game->warp(there, 0, 0, true);
    frame();
    game->warp(here, 0, 0, true);
    frame();
    const auto lever = game->guids.at(2);
    EXPECT_FALSE(inScene(lever));
    EXPECT_TRUE(inScene(game->guids.at(3)));
}

}  // namespace
