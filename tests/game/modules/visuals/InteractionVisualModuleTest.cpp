/*
 * Tests the prompt picture that floats over an interactive object, which the hero's contacts with
 * the object's grid cell, an enabled flag and an autoShow flag drive together. The fixture places
 * an object carrying the module on a grid cell and, when a test asks, a hero registered as
 * scene->player. Tests then drive the module by dispatching the grid's contact signals directly,
 * or by calling show, hide, set_enabled, the init builders, reset, save and load, or access by
 * name. Two outputs are checked apart: the picture's visibility and the module's shown flag. Both
 * the static hotkeyValue hook and the camera are shared global state, so the fixture resets them
 * on both sides of every test.
 */
#include "game/modules/visuals/InteractionVisualModule.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/modules/PlayerModule.hpp"
#include "game/render/BlitText.hpp"
#include "game/render/ExtGraphiclist.hpp"
#include "game/render/ProgramAnimation.hpp"
#include "game/scenes/ArtefactInfo.hpp"
#include "platform/core/ByteBuffer.hpp"
#include "platform/core/FieldAccess.hpp"
#include "VisualsFixture.hpp"

namespace {

using modules::PlayerModule;
using modules::base::GridModule;
using modules::visuals::InteractionVisualModule;
using platform::core::ByteBuffer;
using platform::core::Value;
using utils::ImageUtil;
using visualstest::EntityPtr;
using PromptPtr = std::shared_ptr<InteractionVisualModule>;

// Fixture for every prompt test; the atlas it supplies holds all the images the module and the
// tests look up.
class PromptTest : public visualstest::VisualsTest {
protected:
    std::string atlas() const override {
        // The regions the tests compare against: the 4x4 test icon at sheet x 24, the 6x2 mark
        // that heads a floating picture, and the 8x6 key picture.
        return R"({"sources": ["sheet.png"], "images": [
            {"id": "assets/gui/white.png", "frames": [{"x": 0, "y": 0, "w": 1, "h": 1, "atlas": 0}]},
            {"id": "assets/icon.png", "frames": [{"x": 24, "y": 0, "w": 4, "h": 4, "atlas": 0}]},
            {"id": "assets/objects/decor_mark.png", "frames": [{"x": 8, "y": 0, "w": 6, "h": 2, "atlas": 0}]},
            {"id": "assets/objects/key.png", "frames": [{"x": 32, "y": 0, "w": 8, "h": 6, "atlas": 0}]}]})";
    }
    void SetUp() override {
        VisualsTest::SetUp();
        // The jump-button test installs a lambda that captures a local vector by reference, so the
        // hook must not outlive that test.
        InteractionVisualModule::hotkeyValue = nullptr;
        // The followCamera check moves the global camera to (7, -3); resetting it keeps positions
        // in other tests uncamera'd.
        platform::engine::EngineGlobals::camera().x = 0;
        platform::engine::EngineGlobals::camera().y = 0;
    }
    void TearDown() override {
        InteractionVisualModule::hotkeyValue = nullptr;
        platform::engine::EngineGlobals::camera().x = 0;
        platform::engine::EngineGlobals::camera().y = 0;
        VisualsTest::TearDown();
    }

    /// An object at cell (cx, cy) with a prompt, in the scene.
    /// The ProgramAnimation components of an entity (each has a name of its own).
    static std::vector<std::shared_ptr<modules::Module>> motionsOn(const objects::ModularEntity& entity) {
        // Used to check where the bobbing motions live: on the owner entity, never on the prompt's
        // own render entity.
        std::vector<std::shared_ptr<modules::Module>> motions;
        for (const auto& m : entity.modules)
            if (std::dynamic_pointer_cast<render::ProgramAnimation>(m)) motions.push_back(m);
        return motions;
    }

    // Each call overwrites owner with a new entity, while the earlier object stays in the scene;
    // tests that make several objects use different cells so their contacts do not mix.
    PromptPtr objectWithPrompt(int cx = 3, int cy = 4) {
        owner = makeEntity();
        auto prompt = owner->request<InteractionVisualModule>();
        // getFast relies on the grid module already being on the entity once the prompt is
        // requested; the cell is set before enter so the object joins the scene on it.
        owner->getFast<GridModule>()->setGrid(cx, cy);
        enter(owner);
        return prompt;
    }
    /// The hero at cell (cx, cy), in the scene and known to it.
    EntityPtr makeHero(int cx, int cy) {
        auto e = makeEntity();
        // A later call replaces scene->player, so the hero is whichever entity was made last.
        scene->player = e->request<PlayerModule>();
        e->request<GridModule>()->setGrid(cx, cy);
        enter(e);
        return e;
    }
    // Without a picture this is false whatever shown says, which is why the tables check shown
    // separately.
    static bool visible(const InteractionVisualModule& p) { return p.icon && p.icon->visible; }
    // Tests that need two distinct pictures, such as the rebuilding test, call this twice.
    static std::shared_ptr<render::ExtStamp> iconStamp() { return ImageUtil::stamp("assets/icon.png"); }

    // The entity from the latest objectWithPrompt call.
    EntityPtr owner;
};

// --- the hero's contacts, enabling, show/hide and rebuilding ---------------------------------

struct ContactCase {
    const char* name;
    bool autoShow;
    // Words the test loop maps to contact signals or module calls; any other word fails the test.
    std::vector<std::string> steps;
    // Expected visibility of the picture after all steps.
    bool visible;
    // Expected value of the module's shown flag after all steps.
    bool shown;
};

class PromptContacts : public PromptTest, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(PromptContacts, VisibilityFollowsTheSteps) {
    const ContactCase& c = GetParam();
    auto prompt = objectWithPrompt();
    prompt->autoShow = c.autoShow;
    // The picture is built before the hero exists, so visibility changes come only from the steps.
    prompt->initGraphic(iconStamp());
    // Cell (0, 0) is away from the object's cell (3, 4), so the hero's entry raises no contact.
    auto hero = makeHero(0, 0);
    // An entity without a PlayerModule; its contact must not count as the hero's.
    auto stranger = makeEntity();
    for (const std::string& step : c.steps) {
        // The signals are dispatched by hand instead of moving the hero, so each step is one
        // contact event.
        if (step == "arrive") prompt->grid->onContacted.dispatch(hero);
        else if (step == "leave") prompt->grid->onContactEnd.dispatch(hero);
        else if (step == "stranger") prompt->grid->onContacted.dispatch(stranger);
        else if (step == "enable") prompt->set_enabled(true);
        else if (step == "disable") prompt->set_enabled(false);
        else if (step == "show") prompt->show();
        else if (step == "hide") prompt->hide();
        else if (step == "rebuild") prompt->initGraphic(iconStamp());
        else FAIL() << step;
    }
    EXPECT_EQ(visible(*prompt), c.visible);
    EXPECT_EQ(prompt->shown, c.shown);
}

// Read together, the rows give the rule: shown follows arrival and leaving only while autoShow is
// on, and the picture is visible when shown and enabled. show() and hide() set visibility
// directly, bypassing both flags, as the disable-then-show row shows. A rebuild keeps whatever
// visibility was in force.
INSTANTIATE_TEST_SUITE_P(
    Table, PromptContacts,
    ::testing::Values(
        ContactCase{"built_prompt_starts_hidden", true, {}, false, false},
        ContactCase{"hero_arrives", true, {"arrive"}, true, true},
        ContactCase{"hero_leaves", true, {"arrive", "leave"}, false, false},
        ContactCase{"other_entity_is_ignored", true, {"stranger"}, false, false},
        ContactCase{"no_auto_show_arrival_changes_nothing", false, {"arrive"}, false, false},
        ContactCase{"no_auto_show_object_shows_itself", false, {"arrive", "show"}, true, false},
        ContactCase{"no_auto_show_object_hides_itself", false, {"show", "hide"}, false, false},
        ContactCase{"show_and_hide_ignore_enabled", true, {"disable", "show"}, true, false},
        ContactCase{"disable_on_cell_hides", true, {"arrive", "disable"}, false, true},
        ContactCase{"enable_again_shows", true, {"arrive", "disable", "enable"}, true, true},
        ContactCase{"arrival_while_disabled_then_enable", true, {"disable", "arrive", "enable"}, true, true},
        ContactCase{"leave_while_disabled_then_enable", true, {"arrive", "disable", "leave", "enable"}, false,
                    false},
        ContactCase{"leave_ignores_auto_show", false, {"show", "leave"}, true, false},
        ContactCase{"rebuild_while_visible_stays_visible", true, {"arrive", "rebuild"}, true, true},
        ContactCase{"rebuild_while_hidden_stays_hidden", true, {"rebuild"}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PromptTest, ShownPromptIsPlacedAtTheObjectsCurrentPosition) {
    auto prompt = objectWithPrompt();
    prompt->initGraphic(iconStamp());
    auto hero = makeHero(0, 0);
    prompt->grid->onContacted.dispatch(hero);
    // Contact places the picture at the object's x at that moment.
    EXPECT_DOUBLE_EQ(prompt->renderEnt->get_x(), owner->get_x());
    prompt->set_enabled(false);
    owner->set_x(100);
    owner->set_y(40);
    // 48 is the x the object had on cell 3 (3 × 16); moving the object while the prompt is hidden
    // leaves the picture there.
    EXPECT_DOUBLE_EQ(prompt->renderEnt->get_x(), 48);   // not followed while hidden
    // Enabling again re-places the picture at the object's current position (100, 40).
    prompt->set_enabled(true);
    EXPECT_DOUBLE_EQ(prompt->renderEnt->get_x(), 100);
    EXPECT_DOUBLE_EQ(prompt->renderEnt->get_y(), 40);

    // With followCamera the camera offset is added: 100 + 7 = 107 and 40 + (-3) = 37.
    owner->followCamera = true;
    platform::engine::EngineGlobals::camera().x = 7;
    platform::engine::EngineGlobals::camera().y = -3;
    // show() re-places the picture too, picking up the new camera offset.
    prompt->show();
    EXPECT_DOUBLE_EQ(prompt->renderEnt->get_x(), 107);
    EXPECT_DOUBLE_EQ(prompt->renderEnt->get_y(), 37);
}

TEST_F(PromptTest, PromptEntityJoinsAndLeavesTheSceneWithTheObject) {
    auto prompt = objectWithPrompt();
    // The prompt's render entity enters the scene together with the object, on layer 6.
    EXPECT_TRUE(inScene(prompt->renderEnt));
    EXPECT_EQ(prompt->renderEnt->get_layer(), 6);
    EXPECT_TRUE(owner->hasFast<modules::base::InteractionModule>());
    // The module keeps the owner's InteractionModule as use.
    EXPECT_EQ(prompt->use, owner->getFast<modules::base::InteractionModule>());
    EXPECT_TRUE(prompt->enabled);
    EXPECT_FALSE(prompt->shown);
    // Removal takes effect only at updateLists, and it takes the prompt entity out along with the
    // object.
    scene->remove(owner);
    scene->updateLists();
    EXPECT_FALSE(inScene(prompt->renderEnt));
}

// --- the pictures -----------------------------------------------------------------------------

TEST_F(PromptTest, FloatingPictureIsTheMarkThenTheGraphic) {
    auto prompt = objectWithPrompt();
    auto graphic = iconStamp();
    // initGraphic wraps the graphic in a list after the mark and gives each of the two a bobbing
    // motion.
    prompt->initGraphic(graphic);
    EXPECT_TRUE(prompt->isItem);
    EXPECT_FALSE(prompt->isIcon);
    auto list = std::dynamic_pointer_cast<render::ExtGraphiclist>(prompt->icon);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->get_graphics().size(), 2u);
    auto mark = std::dynamic_pointer_cast<render::ExtStamp>(list->get_graphics()[0]);
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->_region, ImageUtil::stamp("assets/objects/decor_mark.png")->_region);
    EXPECT_EQ(list->get_graphics()[1], graphic);
    // The list is registered in the draw module under the name "icon".
    EXPECT_EQ(prompt->draw->get("icon"), prompt->icon);
    ASSERT_EQ(prompt->externalModules.size(), 2u);
}

TEST_F(PromptTest, KeyItemShowsTheKeyPicture) {
    auto prompt = objectWithPrompt();
    // A key item uses the key picture as the list's second element.
    prompt->initItem(utils::structs::InventoryItem::TKey());
    auto list = std::dynamic_pointer_cast<render::ExtGraphiclist>(prompt->icon);
    ASSERT_TRUE(list);
    auto key = std::dynamic_pointer_cast<render::ExtStamp>(list->get_graphics().at(1));
    ASSERT_TRUE(key);
    EXPECT_EQ(key->_region, ImageUtil::stamp("assets/objects/key.png")->_region);
    EXPECT_TRUE(prompt->isItem);
}

// An artefact's prompt is a copy of its display picture, floated like the key; the record's own
// stamp stays where it was. A record without a picture leaves the prompt as it is.
TEST_F(PromptTest, ArtefactItemShowsACopyOfItsDisplayPicture) {
    // The display stamp sits at (5, 7), so the test can check afterwards that the record's stamp
    // was left in place.
    auto display = ImageUtil::stamp("assets/objects/key.png", 5, 7);
    auto record = std::make_shared<scenes::ArtefactInfo>("Lamp", nullptr, display);
    auto prompt = objectWithPrompt();
    prompt->initItem(utils::structs::InventoryItem::TArtefact(record));
    auto list = std::dynamic_pointer_cast<render::ExtGraphiclist>(prompt->icon);
    ASSERT_TRUE(list);
    auto copy = std::dynamic_pointer_cast<render::ExtStamp>(list->get_graphics().at(1));
    ASSERT_TRUE(copy);
    // The prompt holds a copy, not the record's own stamp.
    EXPECT_NE(copy, display);
    EXPECT_EQ(copy->_region, display->_region);
    // The copy is moved to (0, 0) and then centred in 16 pixels; for the 8-wide key picture that
    // gives x = 4.
    EXPECT_DOUBLE_EQ(copy->x, (16 - copy->width) * 0.5);   // moved to 0, 0, then floated
    EXPECT_TRUE(prompt->isItem);
    EXPECT_EQ(prompt->externalModules.size(), 2u);
    // After 0.3 s of bobbing, only the copy has moved.
    advance(0.3, 0.01);
    EXPECT_DOUBLE_EQ(display->x, 5);
    EXPECT_DOUBLE_EQ(display->y, 7);

    // A new cell, so this object's contacts stay apart from the first one's.
    auto bare = objectWithPrompt(5, 4);
    // A record without a display picture leaves icon null.
    bare->initItem(utils::structs::InventoryItem::TArtefact(std::make_shared<scenes::ArtefactInfo>("Nothing")));
    EXPECT_EQ(bare->icon, nullptr);

    // By name, as a level script passes the item value.
    auto named = objectWithPrompt(7, 4);
    // The item arrives as a Value from toValue(), as a script call would pass it, and still builds
    // a picture.
    platform::core::FieldAccess::call(Value(named), "initItem",
                                      std::vector<Value>{utils::structs::InventoryItem::TArtefact(record).toValue()});
    EXPECT_NE(named->icon, nullptr);
}

TEST_F(PromptTest, RegionBecomesAFloatingStampOfIt) {
    auto prompt = objectWithPrompt();
    auto region = ImageUtil::stamp("assets/objects/key.png")->_region;
    // initRegion makes a stamp of the region and floats it after the mark.
    prompt->initRegion(region);
    auto list = std::dynamic_pointer_cast<render::ExtGraphiclist>(prompt->icon);
    ASSERT_TRUE(list);
    auto stamp = std::dynamic_pointer_cast<render::ExtStamp>(list->get_graphics().at(1));
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->_region, region);
}

TEST_F(PromptTest, GivenIconIsShownUnchangedWithoutMarkOrBobbing) {
    auto prompt = objectWithPrompt();
    auto graphic = iconStamp();
    graphic->x = 5;
    graphic->y = -20;
    // initIcon with a graphic uses it as the icon itself: no list, no mark, no motions, and its
    // offset (5, -20) stays put through a second of updates.
    prompt->initIcon(graphic);
    EXPECT_EQ(prompt->icon, graphic);
    EXPECT_TRUE(prompt->isIcon);
    EXPECT_FALSE(prompt->isItem);
    EXPECT_TRUE(prompt->externalModules.empty());
    EXPECT_TRUE(motionsOn(*owner).empty());
    advance(1.0, 0.01);
    EXPECT_DOUBLE_EQ(graphic->x, 5);
    EXPECT_DOUBLE_EQ(graphic->y, -20);
}

TEST_F(PromptTest, JumpButtonTextFloatsAsThePrompt) {
    std::vector<std::string> asked;
    // The hook is asked for the action's key text; this one records each action it is asked for
    // and always answers "Z".
    InteractionVisualModule::hotkeyValue = [&asked](const std::string& action) {
        asked.push_back(action);
        return std::string("Z");
    };
    auto prompt = objectWithPrompt();
    // initIcon() without a graphic asks for the "jump" text exactly once and floats a BlitText of
    // it after the mark.
    prompt->initIcon();
    EXPECT_EQ(asked, std::vector<std::string>{"jump"});
    EXPECT_TRUE(prompt->isIcon);
    EXPECT_FALSE(prompt->isItem);
    auto list = std::dynamic_pointer_cast<render::ExtGraphiclist>(prompt->icon);
    ASSERT_TRUE(list);
    auto text = std::dynamic_pointer_cast<render::BlitText>(list->get_graphics().at(1));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->textRaw, "Z");
    EXPECT_EQ(prompt->externalModules.size(), 2u);
}

TEST_F(PromptTest, JumpButtonPromptStartsVisibleOnlyWhenShownAndEnabled) {
    // Run once enabled and once disabled, with the hero on the cell each time.
    for (bool enabled : {true, false}) {
        auto prompt = objectWithPrompt();
        prompt->initIcon(iconStamp());
        auto hero = makeHero(0, 0);
        prompt->set_enabled(enabled);
        prompt->grid->onContacted.dispatch(hero);
        // The button prompt replaces the earlier picture; its first visibility comes from shown
        // and enabled at build time.
        prompt->initIcon();
        EXPECT_EQ(visible(*prompt), enabled) << enabled;
        // Emptying the scene means the second pass starts with no object or hero left over from
        // the first.
        scene->removeAll();
        scene->updateLists();
    }
}

TEST_F(PromptTest, RebuildingReplacesThePictureAndItsAnimations) {
    auto prompt = objectWithPrompt();
    auto first = iconStamp();
    prompt->initGraphic(first);
    const auto oldIcon = prompt->icon;
    const auto oldMotions = prompt->externalModules;
    auto second = iconStamp();
    prompt->initGraphic(second);
    // Rebuilding detaches the old motions from their parent.
    for (const auto& m : oldMotions) EXPECT_EQ(m->parent, nullptr);
    // The draw module then holds only the new list.
    EXPECT_EQ(prompt->draw->graphics, std::vector<modules::visuals::RenderModule::GraphicRef>{prompt->icon});
    EXPECT_NE(prompt->icon, oldIcon);
    // Both motions are components of the owner; the prompt entity carries none.
    EXPECT_EQ(motionsOn(*owner), prompt->externalModules);
    EXPECT_TRUE(motionsOn(*prompt->renderEnt).empty());
    const double firstY = first->y;
    advance(0.3, 0.01);
    EXPECT_DOUBLE_EQ(first->y, firstY);   // the old picture no longer bobs
    // -18 is the rest y of a 4-high picture at y 0 (-14 - 4 + 0); after 0.3 s the new picture's
    // bob has it off that value.
    EXPECT_NE(second->y, -18);
}

TEST_F(PromptTest, ClearReturnsTheVisibilityAndEmpties) {
    auto prompt = objectWithPrompt();
    auto hero = makeHero(0, 0);
    prompt->grid->onContacted.dispatch(hero);
    // clear returns the visibility in force: with no picture that is shown and enabled, with a
    // picture it is the picture's visible flag.
    EXPECT_TRUE(prompt->clear());   // no picture: shown and enabled
    prompt->set_enabled(false);
    EXPECT_FALSE(prompt->clear());
    prompt->set_enabled(true);
    prompt->initGraphic(iconStamp());
    // hide() leaves shown and enabled true, yet clear then returns false, because the picture is
    // hidden.
    prompt->hide();
    EXPECT_FALSE(prompt->clear());
    // Clearing removes the picture, its motions from the owner, and the "icon" entry from the draw
    // module.
    EXPECT_EQ(prompt->icon, nullptr);
    EXPECT_TRUE(prompt->externalModules.empty());
    EXPECT_EQ(prompt->draw->get("icon"), nullptr);
    EXPECT_TRUE(motionsOn(*owner).empty());
}

// --- bobbing ----------------------------------------------------------------------------------

struct BobCase {
    double time;
    // Expected mark y at time.
    double markY;
    // Expected graphic y at time.
    double graphicY;
};

TEST_F(PromptTest, MarkAndGraphicBobThroughTheirSteps) {
    auto prompt = objectWithPrompt();
    // An 8x6 picture offset to (2, 1); the offset enters the worked position below.
    auto graphic = ImageUtil::stamp("assets/objects/key.png", 2, 1);   // 8 x 6 at (2, 1)
    prompt->initGraphic(graphic);
    auto list = std::dynamic_pointer_cast<render::ExtGraphiclist>(prompt->icon);
    auto mark = list->get_graphics().at(0);
    // cx = (16 - 8) * 0.5 + 2 = 6; y0 = -14 - 6 + 1 = -19. Sampled mid-step: steps end at most one
    // 0.01 s frame late. Mark steps end at 0.06, 0.12, 0.24, 0.30, 0.48; the graphic's at 0.12,
    // 0.18, 0.30, 0.36, 0.48.
    EXPECT_DOUBLE_EQ(mark->x, 1);
    // The 6x2 mark rests at (1, -12).
    EXPECT_DOUBLE_EQ(mark->y, -12);
    EXPECT_DOUBLE_EQ(graphic->x, 6);
    EXPECT_DOUBLE_EQ(graphic->y, -19);
    // Both pieces step down by whole pixels to 2 below rest and back up, with the graphic one step
    // behind the mark. The cycle is 0.48 s long: 0.57 and 0.63 repeat the values at 0.09 and 0.15.
    const BobCase cases[] = {{0.03, -12, -19}, {0.09, -11, -19}, {0.15, -10, -18}, {0.21, -10, -17},
                             {0.27, -11, -17}, {0.33, -12, -18}, {0.42, -12, -19}, {0.51, -12, -19},
                             {0.57, -11, -19}, {0.63, -10, -18}};
    double now = 0;
    for (const BobCase& c : cases) {
        // Advances in 0.01 s frames by the gap to the next sample time.
        advance(c.time - now, 0.01);
        now = c.time;
        // The bob is vertical only; x never changes.
        EXPECT_DOUBLE_EQ(mark->x, 1) << c.time;
        EXPECT_DOUBLE_EQ(mark->y, c.markY) << c.time;
        EXPECT_DOUBLE_EQ(graphic->x, 6) << c.time;
        EXPECT_DOUBLE_EQ(graphic->y, c.graphicY) << c.time;
    }
}

// --- no picture -------------------------------------------------------------------------------

TEST_F(PromptTest, WithoutAPictureEverythingStillWorks) {
    // The hero first: it stands on the cell before the object arrives, so no contact is raised.
    auto hero = makeHero(3, 4);
    auto prompt = objectWithPrompt();
    // show and hide without a picture must not fail, and neither one changes shown.
    prompt->show();
    prompt->hide();
    EXPECT_EQ(prompt->icon, nullptr);
    EXPECT_FALSE(prompt->shown);
    // Dispatching the contact by hand sets shown even with no picture.
    prompt->grid->onContacted.dispatch(hero);
    EXPECT_TRUE(prompt->shown);
    // set_enabled returns the value it was given.
    EXPECT_EQ(prompt->set_enabled(false), false);
    EXPECT_EQ(prompt->set_enabled(true), true);
    // checkPlayer re-evaluates against the hero on the cell, which keeps shown true.
    prompt->checkPlayer();
    EXPECT_TRUE(prompt->shown);
    prompt->grid->onContactEnd.dispatch(hero);
    EXPECT_FALSE(prompt->shown);
    // After the hero leaves, shown is false, so clear returns false.
    EXPECT_FALSE(prompt->clear());
    EXPECT_EQ(prompt->icon, nullptr);
}

// --- the hero's cell: reset and load ------------------------------------------------------------

struct CellCase {
    const char* name;
    // The hero's cell; the object always stands on (3, 4).
    int heroX, heroY;
    bool autoShow, enabled;
    // Expected visibility and shown flag after the reset.
    bool visible, shown;
};

class PromptReset : public PromptTest, public ::testing::WithParamInterface<CellCase> {};

TEST_P(PromptReset, PromptMatchesTheHerosCell) {
    const CellCase& c = GetParam();
    auto prompt = objectWithPrompt(3, 4);
    prompt->initGraphic(iconStamp());
    // The picture is shown and flagged shown before the hero exists, so the reset has stale state
    // to correct.
    prompt->show();   // stale state that the reset must correct
    prompt->shown = true;
    prompt->autoShow = c.autoShow;
    prompt->set_enabled(c.enabled);
    // The hero enters after the object, so no contact fires; only the reset's check of the hero's
    // cell decides.
    makeHero(c.heroX, c.heroY);
    // Resetting the owner entity reaches the prompt module.
    owner->onReset();
    EXPECT_EQ(visible(*prompt), c.visible);
    EXPECT_EQ(prompt->shown, c.shown);
}

// A hero off the cell always clears both outputs; on the cell, the disabled row keeps shown but
// hides the picture.
INSTANTIATE_TEST_SUITE_P(
    Table, PromptReset,
    ::testing::Values(CellCase{"hero_on_cell", 3, 4, true, true, true, true},
                      CellCase{"hero_elsewhere", 3, 5, true, true, false, false},
                      CellCase{"hero_in_other_column", 2, 4, true, true, false, false},
                      // Without autoShow the hero on the cell does not touch what the object set.
                      CellCase{"no_auto_show_keeps_the_objects_state", 3, 4, false, true, true, true},
                      CellCase{"no_auto_show_hero_elsewhere", 3, 5, false, true, false, false},
                      CellCase{"disabled", 3, 4, true, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PromptTest, ResetWithoutAHeroHides) {
    auto prompt = objectWithPrompt();
    prompt->initGraphic(iconStamp());
    prompt->show();
    prompt->shown = true;
    // scene->player was never set here, so the reset treats it as no hero on the cell.
    prompt->onReset();
    EXPECT_FALSE(visible(*prompt));
    EXPECT_FALSE(prompt->shown);
}

TEST_F(PromptTest, LoadRestoresTheFlagsAndAppliesEnabled) {
    auto saved = objectWithPrompt();
    saved->autoShow = false;
    saved->shown = true;
    // Disabling before saving puts enabled false into the record along with the two flags.
    saved->set_enabled(false);
    ByteBuffer stream;
    saved->save(stream);

    auto prompt = objectWithPrompt(5, 5);
    prompt->initGraphic(iconStamp());
    makeHero(5, 5);
    // The contact signal gets the hero entity through the player module's parent.
    prompt->grid->onContacted.dispatch(scene->player->get_parent());
    ASSERT_TRUE(visible(*prompt));
    // The stream is rewound, so load reads the record from its start.
    stream.setPosition(0);
    prompt->load(stream);
    EXPECT_FALSE(prompt->autoShow);
    EXPECT_TRUE(prompt->shown);
    EXPECT_FALSE(prompt->enabled);
    EXPECT_FALSE(visible(*prompt));   // disabled: hidden although the hero stands on the cell
}

TEST_F(PromptTest, ReachableByName) {
    auto prompt = objectWithPrompt();
    const Value self(prompt);
    callByName(self, "initGraphic", {Value(iconStamp())});
    callByName(self, "show");
    EXPECT_TRUE(platform::core::FieldAccess::get(self, "icon").as<render::SizedGraphic>()->visible);
    // Setting the field by name goes through the same path as set_enabled, so the picture hides at
    // once.
    platform::core::FieldAccess::set(self, "enabled", Value(false));
    EXPECT_FALSE(prompt->enabled);
    EXPECT_FALSE(prompt->icon->visible);
    EXPECT_TRUE(callByName(self, "clear").isBool());
    // The fields a script can reach on the module.
    for (const char* name : {"externalModules", "grid", "draw", "use", "isIcon", "isItem", "renderEnt", "autoShow",
                             "shown", "enabled"})
        EXPECT_TRUE(platform::core::FieldAccess::has(self, name)) << name;
    // The class is registered under its full dotted name.
    EXPECT_TRUE(platform::core::ClassRegistry::findClass("modules.visuals.InteractionVisualModule"));
}

}  // namespace
