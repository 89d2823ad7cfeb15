// Chests and their items: opening with a key from the chest's cell and from either side, the
// refusal without a key, the item's hop and slide, the guarded pickup, and the three chest states
// kept through the global snapshot.

#include "game/modules/pickups/LevelObjectFixture.hpp"

#include <cmath>

#include "game/modules/FieldBlockWriter.hpp"
#include "game/modules/base/InteractionModule.hpp"
#include "game/modules/interactive/ChestModule.hpp"
#include "game/modules/pickups/ChestItemModule.hpp"
#include "game/modules/visuals/InteractionVisualModule.hpp"
#include "game/utils/SaveState.hpp"

namespace {

using modules::interactive::ChestModule;
using modules::pickups::ChestItemModule;
using utils::structs::InventoryItem;
using platform::engine::KeyCodes;

// SetUp registers the "Lamp" artefact that every chest built by chestAt names in its "item"
// property.
class ChestTest : public objtest::LevelObjectTest {
protected:
    void SetUp() override {
        LevelObjectTest::SetUp();
        lamp = artefact("Lamp");
    }
    // Builds the chest on row 7 at column x. An id of 0 lets the fixture hand out the next id, and
    // the snapshot test passes 40 so the saved and rebuilt chests share an id.
    objtest::EntityPtr chestAt(int x, int id = 0) { return object("modules.interactive.ChestModule", x, 7, {{"item", "Lamp"}}, {}, id); }
    static std::shared_ptr<ChestItemModule> itemOf(const objtest::EntityPtr& chest) {
        // The item is a separate entity held in ChestModule::children. Its ChestItemModule is
        // fetched from that entity.
        return part<ChestModule>(chest)->children->getFast<ChestItemModule>();
    }
    void giveKeys(int n) {
        for (int i = 0; i < n; ++i) Progress::inventory->addItem(InventoryItem::TKey());
    }
    std::shared_ptr<scenes::ArtefactInfo> lamp;
};

TEST_F(ChestTest, TheChestOpensFromItsCellAndFromEitherSide) {
    const std::vector<std::string> ways = {"chest", "left", "right"};
    // Each way gets a new chest on column 6 and one key, and the effects are cleared so played()
    // sees only this case's sounds.
    for (const auto& way : ways) {
        SCOPED_TRACE(way);
        giveKeys(1);
        effects.clear();
        const auto e = chestAt(6);
        const auto chest = part<ChestModule>(e);
        EXPECT_TRUE(inScene(chest->left));
        EXPECT_EQ(objtest::LevelObjectTest::cellOf(chest->left), std::make_pair(5, 7));
        EXPECT_EQ(objtest::LevelObjectTest::cellOf(chest->right), std::make_pair(7, 7));
        // The item entity stays out of the scene until the chest is opened.
        EXPECT_FALSE(inScene(chest->children));
        const auto hook = way == "chest" ? chest->use : way == "left" ? chest->leftIcon->use : chest->rightIcon->use;
        // Only the alternative use, and it is never refused.
        EXPECT_TRUE(hook->altUsable);
        EXPECT_FALSE(hook->usable);
        EXPECT_TRUE(hook->altUse());
        // altUse queues removals and additions. updateLists applies them before the scene
        // membership checks.
        scene->updateLists();
        EXPECT_TRUE(chest->unlocked);
        EXPECT_FALSE(inScene(e));
        EXPECT_FALSE(inScene(chest->left));
        EXPECT_FALSE(inScene(chest->right));
        // Opening swaps the chest and its two side parts for the item entity, placed on the
        // chest's own cell (6, 7).
        EXPECT_TRUE(inScene(chest->children));
        EXPECT_EQ(objtest::LevelObjectTest::cellOf(chest->children), std::make_pair(6, 7));
        EXPECT_TRUE(played("chest_open"));
        // The single key was spent.
        EXPECT_EQ(Progress::inventory->itemCount(InventoryItem::TKey()), 0);
    }
}

// The fixture starts each test with an empty inventory, so this first use has no key.
TEST_F(ChestTest, OneKeyOfTwoIsSpentAndWithoutAKeyTheChestRefuses) {
    const auto e = chestAt(6);
    const auto chest = part<ChestModule>(e);
    EXPECT_TRUE(chest->use->altUse());  // the refusal still takes the jump
    EXPECT_FALSE(chest->unlocked);
    EXPECT_TRUE(inScene(e));
    EXPECT_EQ(banner(), "#NEED_KEY");
    EXPECT_TRUE(played("no_item"));
    giveKeys(2);
    chest->use->altUse();
    EXPECT_TRUE(chest->unlocked);
    // With two keys, opening spends one and leaves one.
    EXPECT_EQ(Progress::inventory->itemCount(InventoryItem::TKey()), 1);
}

// The chest stands on column 3, right beside the hero, who starts on column 2.
TEST_F(ChestTest, TheItemHopsInPlaceAndCannotBeTakenWhileItMoves) {
    const auto e = chestAt(3);
    const auto chest = part<ChestModule>(e);
    chest->open(true);
    // open(true) plays no sound, so no effect name is recorded.
    EXPECT_TRUE(effects.empty());  // silent
    scene->updateLists();
    const auto item = itemOf(e);
    const double startY = chest->children->get_y();
    EXPECT_TRUE(item->inAnimation);
    double highest = startY;
    // The hero walks into the item while it hops: nothing is taken.
    press(KeyCodes::D);
    // At most 100 frames while the hop runs. Screen y grows downward, so the smallest y seen is
    // the peak of the hop.
    for (int i = 0; i < 100 && item->inAnimation; ++i) {
        highest = std::min(highest, chest->children->get_y());
        // D is released once the hero reaches column 3, so it stops inside the item's cell.
        if (heroCell().first == 3) release(KeyCodes::D);
        EXPECT_FALSE(lamp->obtained);
        frame();
    }
    release(KeyCodes::D);
    EXPECT_EQ(heroCell().first, 3);
    // The peak is about 8 px above the starting y, within 1 px.
    EXPECT_NEAR(highest, startY - 8, 1.0);
    // The hop ended with the hero in the item's cell: it was taken then.
    scene->updateLists();
    EXPECT_FALSE(item->inAnimation);
    EXPECT_TRUE(lamp->obtained);
    EXPECT_TRUE(chest->pickedUp);
    EXPECT_FALSE(inScene(chest->children));
    EXPECT_TRUE(Progress::inventory->hasItem(*lamp->item));
}

TEST_F(ChestTest, WithTheHeroInTheChestsCellTheItemSlidesAside) {
    struct Case {
        bool groundRight, groundLeft;
        int endColumn;
    };
    // Right blocked: to the left; open: to the right; both blocked: it hops where it is.
    for (const Case c : {Case{true, false, 5}, Case{false, false, 7}, Case{true, true, 6}}) {
        SCOPED_TRACE(testing::Message() << c.groundRight << c.groundLeft);
        // Each case rebuilds the map: a floor under row 8, plus a ground block on column 7 and/or
        // column 5 of row 7.
        map->clear();
        floorRow(8);
        if (c.groundRight) ground(7, 7);
        if (c.groundLeft) ground(5, 7);
        makeHero(6, 7);
        const auto e = chestAt(6);
        const auto chest = part<ChestModule>(e);
        const double startX = e->get_x();
        chest->open();
        scene->updateLists();
        const auto item = itemOf(e);
        EXPECT_EQ(objtest::LevelObjectTest::cellOf(chest->children).first, c.endColumn);  // at once
        advance(0.4);
        EXPECT_TRUE(item->inAnimation);
        advance(0.5);
        EXPECT_FALSE(item->inAnimation);
        // Each column is 16 px, so a slide to column 5 ends at startX - 16 and a slide to column 7
        // at startX + 16.
        EXPECT_NEAR(chest->children->get_x(), startX + 16 * (c.endColumn - 6), 0.01);
        // Away from the hero the item waits; in the hero's cell it was taken at the end.
        scene->updateLists();
        EXPECT_EQ(inScene(chest->children), c.endColumn != 6);
        // A fresh inventory and a cleared obtained flag let the next case take the lamp again.
        Progress::inventory = std::make_shared<utils::InventoryManager>();
        lamp->obtained = false;
    }
}

TEST_F(ChestTest, TheChestStatesSurviveTheGlobalSnapshot) {
    // Saves a global snapshot of a single entity.
    const auto snapshot = [&](const objtest::EntityPtr& e) {
        auto state = std::make_shared<utils::SaveState>();
        state->isGlobal = true;
        state->save({e}, nullptr);
        return state;
    };
    // Builds a new chest with id 40, the same id the snapshot was taken from, then loads the
    // state, runs postload and applies the scene changes.
    const auto rebuilt = [&](const std::shared_ptr<utils::SaveState>& state) {
        auto e = chestAt(6, 40);
        EXPECT_TRUE(state->load({e}, nullptr));
        e->postload();
        scene->updateLists();
        return e;
    };
    // Locked: the chest and no item.
    auto locked = chestAt(6, 40);
    auto e = rebuilt(snapshot(locked));
    EXPECT_TRUE(inScene(e));
    EXPECT_FALSE(inScene(part<ChestModule>(e)->children));
    // The rebuilt locked chest is removed before the next state is built.
    scene->remove(e);
    scene->updateLists();
    // Opened, item not taken: no chest, the item on its cell.
    auto opened = chestAt(6, 40);
    part<ChestModule>(opened)->open(true);
    scene->updateLists();
    // The hero stays on column 2, away from the item on column 6, so after the hop ends the item
    // is still waiting.
    advance(1.0);
    auto state = snapshot(opened);
    e = rebuilt(state);
    EXPECT_FALSE(inScene(e));
    EXPECT_TRUE(part<ChestModule>(e)->unlocked);
    EXPECT_TRUE(inScene(part<ChestModule>(e)->children));
    // The item taken: neither.
    touch(part<ChestModule>(e)->children);
    scene->updateLists();
    EXPECT_TRUE(part<ChestModule>(e)->pickedUp);
    auto emptied = rebuilt(snapshot(e));
    EXPECT_FALSE(inScene(emptied));
    EXPECT_FALSE(inScene(part<ChestModule>(emptied)->children));
    EXPECT_TRUE(part<ChestModule>(emptied)->pickedUp);
}

TEST_F(ChestTest, TheGlobalBlockSkipsUnknownFields) {
    const auto chest = part<ChestModule>(chestAt(6));
    platform::core::ByteBuffer stream;
    modules::Module base;
    base.globalSave(stream);
    {
        modules::FieldBlockWriter block(stream);
        // An int field under a key the chest does not read comes first. The known keys follow with
        // pickedUp written before unlocked, so field order doesn't matter.
        block.writeInt(0x12345, 99);
        block.writeBool(ChestModule::pickedUpKey, true);
        block.writeBool(ChestModule::unlockedKey, true);
    }
    stream.setPosition(0);
    chest->globalLoad(stream);
    EXPECT_TRUE(chest->unlocked);
    EXPECT_TRUE(chest->pickedUp);
    EXPECT_EQ(stream.position(), stream.length());
}

TEST_F(ChestTest, AChestWithoutItsArtefactCannotBeBuilt) {
    // Both an artefact name with no record and a missing "item" property make the build throw.
    EXPECT_THROW(object("modules.interactive.ChestModule", 6, 7, {{"item", "Nothing"}}), platform::core::Error);
    EXPECT_THROW(object("modules.interactive.ChestModule", 6, 7), platform::core::Error);
}

}  // namespace
