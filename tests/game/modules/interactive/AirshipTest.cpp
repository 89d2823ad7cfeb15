// The airship: its solid cells and extra entities, the door, lamp and start-button sequence with
// and without the key and the lamp, the hull's fade, the hero riding the bobbing deck, the room
// block written by hand and what a load brings back, and the secret ending it starts.

#include "ObjectFixture.hpp"

#include <cmath>

#include "game/modules/ProceduralSaveState.hpp"
#include "game/modules/base/ComplexSolidModule.hpp"
#include "game/modules/base/InteractionModule.hpp"
#include "game/modules/interactive/Airship.hpp"
#include "game/modules/visuals/InteractionVisualModule.hpp"
#include "game/objects/TextDisplay.hpp"
#include "game/render/ExtSprite.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/scenes/ArtefactInfo.hpp"
#include "game/scenes/motions/AlphaTween.hpp"
#include "game/utils/Ambient.hpp"
#include "game/utils/InventoryManager.hpp"
#include "platform/core/ByteBuffer.hpp"
#include "platform/engine/EngineCircularMotion.hpp"

namespace {

using namespace objecttest;
using modules::interactive::Airship;
using utils::structs::InventoryItem;

// The ship's cell: the deck row is 6, the deck cells 4..7 (lamp 5, button 6, door 7).
constexpr int GX = 4, GY = 7;

// Before each test, row GY is made ground except on the ship's columns GX to GX + 4 (that is, 4 to
// 8). The ship's pictures are registered. The three artefact records the ship needs are stored,
// and the achievement is added. The memo, the inventory and the ambient sounds are cleared.
class AirshipTest : public ObjectTest {
public:
    void SetUp() override {
        ObjectTest::SetUp();
        // Ground on the ship's row beside it; the ship's own cells are the ship's.
        for (int x = 0; x < 16; ++x)
            if (x < GX || x > GX + 4) ground(x, GY);
        for (const char* name : {"assets/airship/deck.png", "assets/airship/airship.png", "assets/airship/locked.png",
                                 "assets/airship/balcony.png"})
            picture(name, 1, 32, 32);
        picture("assets/airship/button.gif", 2, 32, 32);
        picture("assets/airship/activated.gif", 3, 32, 32);
        // Each record gets an inventory item built from itself and is stored in
        // Progress::artefacts under its name. give and artefact look it up there, and `records`
        // also holds it for the test's lifetime.
        for (const char* name : {"AirshipKey", "Lamp", "Airship"}) {
            auto record = std::make_shared<scenes::ArtefactInfo>(
                name, nullptr, std::make_shared<render::ExtStamp>(utils::ImageUtil::whiteReg));
            record->item = InventoryItem::TArtefact(record);
            Progress::artefacts.set(name, Value(std::static_pointer_cast<platform::core::Object>(record)));
            records.push_back(record);
        }
        // The achievement is listed here so that achieved("AIRSHIP") has an entry to report on
        // after the launch.
        scenes::AchievementsMenu::data.push_back(std::make_shared<scenes::Achievement>("AIRSHIP"));
        Progress::memo.clear();
        emptyInventory();
        utils::SoundUtil::clearAmbients();
    }
    // Ambients and the memo are global, so they are cleared here. Otherwise a running engine loop
    // or a "secret_ending" entry would carry into the next test.
    void TearDown() override {
        utils::SoundUtil::clearAmbients();
        Progress::memo.clear();
        ObjectTest::TearDown();
    }

    static utils::InventoryManager& inventory() { return *Progress::inventory; }
    // All slots are emptied and freeSlots is set back to SLOTS, so that the free-slot counter
    // matches the emptied array.
    static void emptyInventory() {
        inventory().items.fill(std::nullopt);
        inventory().freeSlots = utils::InventoryManager::SLOTS;
    }
    // Adds the inventory item stored in the named artefact record. The lookup fails for a name
    // that SetUp did not register.
    void give(const char* name) { inventory().addItem(*artefact(name)->item); }
    bool holds(const char* name) const {
        for (const auto& slot : inventory().items)
            if (slot && slot->name() == name) return true;
        return false;
    }
    // Reads the named record back from Progress::artefacts as an ArtefactInfo. give uses it for
    // the item, and the lamp test uses it for the obtained flag.
    static std::shared_ptr<scenes::ArtefactInfo> artefact(const char* name) {
        return Progress::artefacts.get(name).as<scenes::ArtefactInfo>();
    }

    // The ship's single argument is the interactive flag; with false it is built as a decoration.
    // The memo can still turn an interactive request into a decoration.
    std::shared_ptr<Airship> ship(bool interactive = true) { return make<Airship>(GX, GY, {Value(interactive)}); }
    bool isGround(int x, int y) const { return map->tile(x, y).isType("ground"); }
    /// The hero steps onto the cell (as a move does: the cell's contacts are raised).
    void stepTo(int x, int y) { hero->grid->setPos(x, y); }
    /// Unlocked with the key; the hero stands on the door cell, inside.
    std::shared_ptr<Airship> boarded() {
        // The hero starts on the door cell GX + 3, GY - 1 (that is, 7, 6), so the key's use puts
        // him inside at once, with no step.
        makeHero(GX + 3, GY - 1);
        const auto s = ship();
        give("AirshipKey");
        s->doorKey->use->altUse();
        return s;
    }
    // Refusals show their text on the scene's text display, so the tests read that text back here.
    std::string banner() const { return scene->textDisp->text; }

    std::vector<std::shared_ptr<scenes::ArtefactInfo>> records;
};

TEST_F(AirshipTest, TheShipIsSolidGroundOnItsCellTheDeckFloorAndTheBowWithTheSternOnlyInside) {
    makeHero(1, 7);
    const auto s = ship();
    // The bottom row GX to GX + 3 on row GY is ground, along with the bow column GX + 4 on rows GY
    // - 1 to GY - 3.
    for (const auto& [x, y] : {std::pair{GX, GY}, {GX + 1, GY}, {GX + 2, GY}, {GX + 3, GY}, {GX + 4, GY - 1},
                               {GX + 4, GY - 2}, {GX + 4, GY - 3}})
        EXPECT_TRUE(isGround(x, y)) << x << "," << y;
    // While the hero is outside, the stern column GX - 1 and the deck cells above the bottom row
    // stay free.
    for (int y = GY - 3; y <= GY - 1; ++y) {
        EXPECT_FALSE(isGround(GX - 1, y)) << "the stern stays open while outside, row " << y;
        for (int x = GX; x <= GX + 3; ++x) EXPECT_FALSE(isGround(x, y)) << "the deck is walkable " << x << "," << y;
    }
    EXPECT_EQ(cellOf(s->lampEnt), std::make_pair(GX + 1, GY - 1));
    EXPECT_EQ(cellOf(s->activationEnt), std::make_pair(GX + 2, GY - 1));
    EXPECT_EQ(cellOf(s->doorEnt), std::make_pair(GX + 3, GY - 1));
    for (const auto& extra : {s->balconyEnt, s->doorEnt, s->lampEnt, s->activationEnt})
        EXPECT_EQ(extra->get_scene(), scene.get());
    EXPECT_EQ(s->balconyEnt->get_layer(), owner->get_layer()) << "the balcony is drawn on the hero's layer";
    // The hull is drawn at GX * 16 - 42 = 22 and the balcony at GX * 16 - 1 = 63.
    EXPECT_EQ(s->parent->get_x(), GX * 16 - 42);
    EXPECT_EQ(s->balconyEnt->get_x(), GX * 16 - 1);
    // Locked: only the locked ship shows; the door's prompt is on, the inner ones off.
    EXPECT_TRUE(s->locked->visible);
    EXPECT_FALSE(s->front->visible || s->deck->visible || s->buttonDeck->visible || s->activatedDeck->visible);
    EXPECT_TRUE(s->doorKey->enabled);
    EXPECT_FALSE(s->lamp->enabled || s->activation->enabled);

    // Removing only the parent entity must take all four extra entities out of the scene with it.
    scene->remove(s->parent->self());
    scene->updateLists();
    for (const auto& extra : {s->balconyEnt, s->doorEnt, s->lampEnt, s->activationEnt})
        EXPECT_EQ(extra->get_scene(), nullptr) << "the extra entities leave with the ship";
}

TEST_F(AirshipTest, OnceTheSecretEndingIsReachedEveryShipIsAPlainDecoration) {
    struct Case {
        const char* name;
        bool argument;
        bool memo;
        bool interactive;
    };
    // The "secret_ending" memo entry wins over an interactive argument, so the third case builds a
    // decoration even though its argument is true.
    const Case cases[] = {
        {"interactive", true, false, true},
        {"decoration by its argument", false, false, false},
        {"after the secret ending", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Progress::memo.clear();
        if (c.memo) Progress::memo.push_back("secret_ending");
        const auto s = ship(c.argument);
        EXPECT_EQ(s->interactive, c.interactive);
        EXPECT_EQ(s->doorEnt != nullptr, c.interactive);
        EXPECT_EQ(s->lampEnt != nullptr, c.interactive);
        EXPECT_EQ(s->activationEnt != nullptr, c.interactive);
        // Only an interactive ship carries ProceduralSaveState; a decoration has no state to
        // write.
        EXPECT_EQ(s->parent->getFast<modules::ProceduralSaveState>() != nullptr, c.interactive);
        EXPECT_EQ(s->balconyEnt->get_scene(), scene.get()) << "the balcony is always there";
        EXPECT_TRUE(isGround(GX + 4, GY - 1));
        s->parent->onReset();  // a room restart does not reach for entities that do not exist
        frame();
        scene->remove(s->parent->self());
        scene->updateLists();
    }
}

TEST_F(AirshipTest, TheDoorOpensOnlyWithTheAirshipKeyAndPutsTheHeroInsideAtOnce) {
    makeHero(GX + 3, GY - 1);
    const auto s = ship();
    EXPECT_FALSE(s->inDeck) << "entering the locked door cell does nothing";
    // Without the key (a plain key does not do): the refusal, nothing else.
    inventory().addItem(InventoryItem::TKey());
    // altUse reports true even though the use is refused; only the banner and the "no_item" sound
    // result from it.
    EXPECT_TRUE(s->doorKey->use->altUse()) << "a refused use still takes the jump";
    EXPECT_FALSE(s->unlocked);
    EXPECT_EQ(banner(), "#NEED_AIRSHIPKEY");
    EXPECT_EQ(played("no_item"), 1);
    EXPECT_TRUE(s->locked->visible);

    give("AirshipKey");
    s->doorKey->use->altUse();
    EXPECT_TRUE(s->unlocked);
    EXPECT_FALSE(holds("AirshipKey")) << "the key is taken";
    EXPECT_EQ(inventory().items[0], InventoryItem::TKey()) << "the plain key stays";
    EXPECT_EQ(played("door_open"), 1);
    EXPECT_FALSE(s->doorKey->enabled);
    EXPECT_TRUE(s->inDeck) << "inside without stepping again";
    EXPECT_TRUE(s->frontMotion->active) << "the hull fades out";
    EXPECT_TRUE(s->front->visible && s->deck->visible);
    EXPECT_FALSE(s->locked->visible || s->buttonDeck->visible || s->activatedDeck->visible);
    for (int y = GY - 3; y <= GY - 1; ++y) EXPECT_TRUE(isGround(GX - 1, y)) << "the stern closes, row " << y;
    EXPECT_TRUE(s->lamp->enabled);
    EXPECT_FALSE(s->activation->enabled);
    // The fade out must be over within 0.6 seconds, leaving both the hull and the balcony fully
    // transparent.
    advance(0.6);
    EXPECT_DOUBLE_EQ(s->front->alpha, 0.0);
    EXPECT_DOUBLE_EQ(s->balcony->alpha, 0.0) << "the balcony follows the hull";

    // Using the open door again does nothing.
    effects.clear();
    s->doorKey->use->altUse();
    EXPECT_TRUE(effects.empty());
    EXPECT_TRUE(s->inDeck);

    // Stepping off and onto the door cell goes out: the hull comes back, the stern opens.
    stepTo(GX + 2, GY - 1);
    stepTo(GX + 3, GY - 1);
    EXPECT_FALSE(s->inDeck);
    EXPECT_FALSE(isGround(GX - 1, GY - 1));
    EXPECT_FALSE(s->lamp->enabled);
    // After stepping out, the hull must be fully opaque again within 0.6 seconds.
    advance(0.6);
    EXPECT_DOUBLE_EQ(s->front->alpha, 1.0);
}

TEST_F(AirshipTest, TurningBackWhileTheHullFadesContinuesFromTheSameAlpha) {
    const auto s = boarded();
    // Stopping 0.2 seconds into the fade out leaves the alpha strictly between 0.3 and 0.9.
    advance(0.2);
    const double reached = s->front->alpha;
    ASSERT_GT(reached, 0.3);
    ASSERT_LT(reached, 0.9);
    stepTo(GX + 2, GY - 1);
    stepTo(GX + 3, GY - 1);
    ASSERT_FALSE(s->inDeck);
    // One frame after turning back, the alpha must be close to where the fade stopped and already
    // rising, not reset to an end value.
    frame();
    EXPECT_NEAR(s->front->alpha, reached, 0.05) << "no jump back to 0";
    EXPECT_GT(s->front->alpha, reached) << "and now it grows";
    // Another 0.25 seconds is enough to reach 1.0, because only the part of the fade that was
    // already done has to be undone.
    advance(0.25);
    EXPECT_DOUBLE_EQ(s->front->alpha, 1.0) << "the rest of the way takes what was already done";
}

TEST_F(AirshipTest, TheLampStartsTheEngineAndTheButtonLaunchesTheSecretEnding) {
    makeHero(GX + 3, GY - 1);
    const auto s = ship();
    give("Lamp");
    // Out of order: the lamp before the door is open, the button before the lamp.
    s->lamp->use->altUse();
    s->activation->use->altUse();
    EXPECT_FALSE(s->powered || s->launched);
    EXPECT_TRUE(holds("Lamp"));
    EXPECT_TRUE(effects.empty());

    give("AirshipKey");
    s->doorKey->use->altUse();
    s->activation->use->altUse();
    EXPECT_FALSE(s->launched) << "no start before the lamp";

    // Outside, the lamp holder does nothing either.
    stepTo(GX + 2, GY - 1);
    stepTo(GX + 3, GY - 1);
    ASSERT_FALSE(s->inDeck);
    s->lamp->use->altUse();
    EXPECT_FALSE(s->powered);
    stepTo(GX + 2, GY - 1);
    stepTo(GX + 3, GY - 1);
    ASSERT_TRUE(s->inDeck);

    // Without the lamp: the refusal.
    emptyInventory();
    effects.clear();
    EXPECT_TRUE(s->lamp->use->altUse());
    EXPECT_FALSE(s->powered);
    EXPECT_EQ(banner(), "#NEED_LAMP");
    EXPECT_EQ(played("no_item"), 1);

    give("Lamp");
    s->lamp->use->altUse();
    EXPECT_TRUE(s->powered);
    EXPECT_FALSE(holds("Lamp"));
    EXPECT_FALSE(s->lamp->enabled);
    EXPECT_TRUE(s->activation->enabled);
    EXPECT_TRUE(s->buttonDeck->visible);
    EXPECT_FALSE(s->deck->visible || s->activatedDeck->visible);
    EXPECT_TRUE(artefact("Airship")->obtained) << "the ship joins the collection";
    // Right after the lamp is placed there is no ambient sound yet. The looping engine sound
    // appears only after the next frame.
    EXPECT_TRUE(utils::SoundUtil::ambients.empty()) << "the engine waits for the lamp's sound";
    frame();
    ASSERT_EQ(utils::SoundUtil::ambients.size(), 1u) << "then runs";
    EXPECT_EQ(utils::SoundUtil::ambients[0]->sfx->path, "assets/sfx/p3/airship_run.ogg");
    EXPECT_TRUE(utils::SoundUtil::ambients[0]->sfx->looping);

    // The launch needs the lamp to have been placed. It finishes the scene as the secret ending,
    // locks the hero, writes the memo entry and grants the achievement.
    s->activation->use->altUse();
    EXPECT_TRUE(s->launched);
    EXPECT_EQ(played("p3/airship_start"), 1);
    EXPECT_FALSE(s->activation->enabled);
    EXPECT_TRUE(s->activatedDeck->visible);
    EXPECT_FALSE(s->buttonDeck->visible);
    EXPECT_TRUE(scene->finishing);
    EXPECT_TRUE(scene->isSecret);
    EXPECT_TRUE(hero->lockedBy("finish"));
    EXPECT_EQ(Progress::memo, std::vector<std::string>{"secret_ending"});
    EXPECT_TRUE(achieved("AIRSHIP"));

    // Nothing after the launch.
    effects.clear();
    s->activation->use->altUse();
    give("Lamp");
    s->lamp->use->altUse();
    EXPECT_TRUE(effects.empty());
    EXPECT_EQ(Progress::memo.size(), 1u);
    EXPECT_TRUE(holds("Lamp"));
}

TEST_F(AirshipTest, TheShipBobsAndCarriesTheHeroOnItsDeckButNotBesideIt) {
    makeHero(GX - 2, GY - 1);
    const auto s = ship(false);
    double lowest = 1e9, highest = -1e9;
    // Puts the hero on a deck column, runs one frame and checks the hover offset h against the
    // radius. With GY * 16 = 112, the hull must be at floor(20 + h) and the balcony at floor(103 +
    // h). Returns the hero's y.
    const auto standOn = [&](int column) {
        hero->grid->setPos(column, GY - 1);
        frame();
        const double h = s->hoverMotion->y;
        EXPECT_LE(std::abs(h), Airship::HOVER_RADIUS + 1e-9);
        EXPECT_EQ(s->parent->get_y(), std::floor(GY * 16 + h - 92));
        EXPECT_EQ(s->balconyEnt->get_y(), std::floor(GY * 16 + h - 9));
        return owner->get_y();
    };
    for (int step = 0; step < 60; ++step) {
        for (int column = GX; column <= GX + 3; ++column) {
            const double y = standOn(column);
            // The hero's y follows the deck: floor(96 + h), where 96 is the deck row's own height
            // (GY - 1) * 16.
            EXPECT_EQ(y, std::floor((GY - 1) * 16 + s->hoverMotion->y)) << "column " << column;
            lowest = std::min(lowest, y);
            highest = std::max(highest, y);
        }
        // Stepping off the deck: back to the row's own height, whatever the deck left.
        hero->grid->setPos(GX - 1, GY - 1);
        owner->set_y((GY - 1) * 16 - 1);
        frame();
        EXPECT_EQ(owner->get_y(), (GY - 1) * 16) << "stepping off: the row's own height";
        // Sixty steps of 0.05 seconds each, plus the frames in between, sample many hover phases,
        // so the lowest and highest heights must differ.
        advance(0.05);
    }
    EXPECT_LT(lowest, highest) << "the hero moves with the deck";
}

TEST_F(AirshipTest, TheRoomBlockIsTheBaseBlockAndThreeFlagsWrittenByHand) {
    const auto s = boarded();
    give("Lamp");
    s->lamp->use->altUse();
    ASSERT_TRUE(s->powered);

    platform::core::ByteBuffer block;
    s->save(block);
    platform::core::ByteBuffer base;
    s->Module::save(base);
    // The ship's block is the base Module block followed by three 4-byte ints, which is where the
    // 12 extra bytes come from.
    ASSERT_EQ(block.length(), base.length() + 12);
    EXPECT_TRUE(std::equal(base.data().begin(), base.data().end(), block.data().begin()));
    const std::vector<std::uint8_t> flags(block.data().end() - 12, block.data().end());
    // The flags are unlocked 1, powered 1 and launched 0. Each is written most significant byte
    // first, so 1 appears as 0, 0, 0, 1.
    EXPECT_EQ(flags, (std::vector<std::uint8_t>{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0}));
}

TEST_F(AirshipTest, ALoadBringsTheFlagsBackAndTheHullShownFromOutside) {
    struct Case {
        const char* name;
        std::int32_t unlocked, powered, launched;
        bool wasPowered;
        bool engineStarts;
    };
    const Case cases[] = {
        {"locked", 0, 0, 0, false, false},
        {"unlocked", 1, 0, 0, false, false},
        {"powered", 1, 1, 0, false, true},
        {"powered, and already running", 1, 1, 0, true, false},
        {"launched", 1, 1, 1, false, true},
        {"only 1 reads as true", 1, 2, -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        utils::SoundUtil::clearAmbients();
        makeHero(GX + 3, GY - 1);
        const auto s = ship();
        // The ship is put in a state the load must undo: inside, with the hull at alpha 0.3 and a
        // fade running.
        s->unlocked = true;
        s->inDeck = true;  // the hero was inside, the hull faded
        s->front->alpha = 0.3;
        s->powered = c.wasPowered;
        s->frontMotion->tween(s->front, 1, 0, 0.5);

        platform::core::ByteBuffer block;
        s->Module::save(block);
        // A hand-written block is the base block followed by the three flags as ints, with the
        // same layout that save produces.
        for (const std::int32_t flag : {c.unlocked, c.powered, c.launched}) block.writeInt(flag);
        block.setPosition(0);
        s->load(block);
        // The load must read the block to its end, with no bytes left over.
        EXPECT_EQ(block.bytesAvailable(), 0u);
        EXPECT_EQ(s->unlocked, c.unlocked == 1);
        EXPECT_EQ(s->powered, c.powered == 1);
        EXPECT_EQ(s->launched, c.launched == 1);
        // The engine starts only when the loaded powered flag is 1 and the ship was not already
        // powered. That is why the case "powered, and already running" starts none, and "launched"
        // (powered 1, wasPowered false) starts one.
        EXPECT_EQ(utils::SoundUtil::ambients.size(), c.engineStarts ? 1u : 0u);
        EXPECT_FALSE(s->inDeck);
        EXPECT_FALSE(s->frontMotion->active);
        EXPECT_DOUBLE_EQ(s->front->alpha, 1.0);
        EXPECT_DOUBLE_EQ(s->balcony->alpha, 1.0);
        EXPECT_TRUE(s->front->visible) << "shown again after being inside";
        EXPECT_EQ(s->locked->visible, !s->unlocked);
        EXPECT_EQ(s->doorKey->enabled, !s->unlocked);
        EXPECT_FALSE(s->lamp->enabled || s->activation->enabled);
        EXPECT_FALSE(isGround(GX - 1, GY - 1)) << "the stern is open";
        frame();
        scene->remove(s->parent->self());
        scene->updateLists();
    }
}

// The boarded ship's parent record is saved, and then loaded into a new ship that starts locked.
// The record must unlock it, disable the door prompt and show the deck.
TEST_F(AirshipTest, TheRoomRecordCarriesTheFlagsAndThePromptsOfTheExtraEntities) {
    auto s = boarded();
    platform::core::ByteBuffer record;
    s->parent->save(record);
    scene->remove(s->parent->self());
    scene->updateLists();

    s = ship();
    ASSERT_TRUE(s->doorKey->enabled);
    record.setPosition(0);
    s->parent->load(record);
    EXPECT_TRUE(s->unlocked);
    EXPECT_FALSE(s->powered);
    EXPECT_FALSE(s->doorKey->enabled);
    EXPECT_TRUE(s->deck->visible);
}

TEST_F(AirshipTest, TheLampsSoundEndingAfterTheLampWasTakenBackStartsNoEngine) {
    auto s = boarded();
    give("Lamp");
    s->lamp->use->altUse();
    // A restart brings the unpowered ship back before the lamp's sound has ended.
    platform::core::ByteBuffer block;
    s->Module::save(block);
    // The written flags are unlocked 1, powered 0 and launched 0, which stands for a restart to
    // before the lamp was placed.
    for (int i = 0; i < 3; ++i) block.writeInt(i == 0 ? 1 : 0);
    block.setPosition(0);
    s->load(block);
    ASSERT_FALSE(s->powered);
    // This is the frame in which the lamp's sound ends; with the ship unpowered, no engine loop
    // may start.
    frame();
    EXPECT_TRUE(utils::SoundUtil::ambients.empty());
    // Nor does a second start run a second loop.
    s->powered = true;
    s->onEngineStart();
    s->onEngineStart();
    EXPECT_EQ(utils::SoundUtil::ambients.size(), 1u);
}

// Building an interactive ship needs the "AirshipKey" record in Progress::artefacts. Without it,
// construction throws platform::core::Error.
TEST_F(AirshipTest, AShipWithoutItsArtefactRecordsIsRefusedWhenBuilt) {
    Progress::artefacts.remove("AirshipKey");
    EXPECT_THROW(ship(), platform::core::Error);
}

}  // namespace
