// Shop entries: the price, the confirmation through the conversation box and the purchase, the
// shopkeeper's answers when coins or slots are short, and a bought entry staying gone.

#include "game/modules/pickups/LevelObjectFixture.hpp"

#include "game/gui/Dialog.hpp"
#include "game/modules/base/InteractionModule.hpp"
#include "game/modules/interactive/ShopEntry.hpp"
#include "game/modules/visuals/InteractionVisualModule.hpp"
#include "game/modules/visuals/RenderModule.hpp"
#include "game/render/BlitText.hpp"
#include "game/utils/SaveState.hpp"

namespace {

using modules::interactive::ShopEntry;
using utils::structs::InventoryItem;

// Fixture for shop entries: registers the Lamp artefact and keeps the scene's conversation box,
// which carries both the offer and the shopkeeper's answers.
class ShopEntryTest : public objtest::LevelObjectTest {
protected:
    void SetUp() override {
        LevelObjectTest::SetUp();
        lamp = artefact("Lamp");
        dialog = scene->dialog;
    }
    objtest::EntityPtr entry(objtest::Props extra = {}, int id = 60) {
        // Every entry gets a sprite, the mugshot "smith" and the Lamp article; extra properties
        // override or add to these key by key, and id defaults to 60.
        objtest::Props properties = {{"sprite", "assets/objects/key.png"}, {"mugshot", "smith"}, {"item", "Lamp"}};
        for (const auto& [key, value] : extra) properties[key] = value;
        return object("modules.interactive.ShopEntry", 6, 7, properties, {}, id);
    }
    static bool use(const objtest::EntityPtr& e) { return part<ShopEntry>(e)->activator->use->altUse(); }
    // The accepted flag is set before the box is hidden, because hiding it is what hands the reply
    // to the entry.
    void answer(bool accept) {
        dialog->accepted = accept;
        dialog->hide(true);
    }
    std::shared_ptr<scenes::ArtefactInfo> lamp;
    std::shared_ptr<gui::Dialog> dialog;
};

// The default price is 5, so 5 coins is exactly enough; the offer line is keyed by the mugshot,
// and accepting takes the coins, adds the article and marks its artefact obtained.
TEST_F(ShopEntryTest, WithExactlyThePriceThePurchaseIsOfferedAndMade) {
    Progress::inventory->coins = 5;
    const auto e = entry();
    EXPECT_TRUE(e->fullGlobal);
    EXPECT_TRUE(part<ShopEntry>(e)->activator->use->altUsable);
    EXPECT_TRUE(use(e));
    EXPECT_TRUE(dialog->shown);
    EXPECT_EQ(dialog->lines, std::vector<std::string>{"#need_coins_smith"});
    EXPECT_EQ(dialog->iconName, "smith");
    answer(true);
    // The bought entry leaves the scene only once the lists are updated.
    scene->updateLists();
    EXPECT_EQ(Progress::inventory->coins, 0);
    EXPECT_TRUE(Progress::inventory->hasItem(*lamp->item));
    EXPECT_TRUE(lamp->obtained) << "the artefacts shelf shows a bought article as owned";
    EXPECT_FALSE(inScene(e));
    // The box sounds as it opens and closes, then the purchase.
    EXPECT_EQ(effects, (std::vector<std::string>{"scroll", "scroll", "p4/bought_item"}));
    EXPECT_EQ(effectsShown(), 1);
}

TEST_F(ShopEntryTest, TheShopkeeperAnswersWhenCoinsOrSlotsAreShort) {
    struct Case {
        int coins;
        bool fullInventory;
        std::string answer;
    };
    // 4 coins is one short of the price of 5; a full inventory gets the slot answer even with 0
    // coins, so the slots are checked before the coins.
    for (const Case& c : {Case{4, false, "#not_enough_coins_smith"}, Case{9, true, "#need_free_slot"},
                         Case{0, true, "#need_free_slot"}}) {
        SCOPED_TRACE(c.answer);
        // Each case gets a fresh inventory, so slots filled in one case stay out of the next.
        Progress::inventory = std::make_shared<utils::InventoryManager>();
        Progress::inventory->coins = c.coins;
        if (c.fullInventory)
            for (int i = 0; i < utils::InventoryManager::SLOTS; ++i) Progress::inventory->addItem(InventoryItem::TKey());
        // Each entry takes a new id so the entries of earlier cases do not clash.
        const auto e = entry({}, nextId++);
        use(e);
        EXPECT_EQ(dialog->lines, std::vector<std::string>{c.answer});
        answer(true);  // closing the answer buys nothing
        scene->updateLists();
        EXPECT_TRUE(inScene(e));
        EXPECT_EQ(Progress::inventory->coins, c.coins);
        EXPECT_FALSE(Progress::inventory->hasItem(*lamp->item));
    }
}

// Denying keeps 8 coins and every slot free; a use while the box is open adds no lines, and the
// later acceptance charges 5, leaving 3.
TEST_F(ShopEntryTest, DenyingLeavesEverythingAndTheEntryCanBeUsedAgain) {
    Progress::inventory->coins = 8;
    const auto e = entry();
    use(e);
    answer(false);
    scene->updateLists();
    EXPECT_TRUE(inScene(e));
    EXPECT_EQ(Progress::inventory->coins, 8);
    EXPECT_EQ(Progress::inventory->freeSlots, utils::InventoryManager::SLOTS);
    use(e);
    EXPECT_TRUE(dialog->shown);
    // A use while the conversation runs changes nothing.
    dialog->lines.clear();
    use(e);
    EXPECT_TRUE(dialog->lines.empty());
    answer(true);
    EXPECT_EQ(Progress::inventory->coins, 3);
}

TEST_F(ShopEntryTest, PriceArticleAndPictureComeFromTheProperties) {
    struct Case {
        objtest::Props properties;
        int price;
        bool key;
        double x, y;
    };
    // A non-number price gives 0 and "0x10" gives 16; both "key" and "Key" name the key article;
    // when a sprite offset is given the other one defaults to 0, otherwise the picture sits at (3,
    // 4).
    for (const auto& c : {Case{{}, 5, false, 3, 4}, Case{{{"price", "many"}, {"item", "key"}}, 0, true, 3, 4},
                          Case{{{"price", "0x10"}, {"item", "Key"}, {"sprite_y", "2"}}, 16, true, 0, 2},
                          Case{{{"sprite_x", "-3"}}, 5, false, -3, 0}}) {
        SCOPED_TRACE(c.price);
        const auto shop = part<ShopEntry>(entry(c.properties, nextId++));
        EXPECT_EQ(shop->price, c.price);
        ASSERT_TRUE(shop->item.has_value());
        EXPECT_EQ(shop->item->kind() == InventoryItem::Kind::TKey, c.key);
        const auto picture = shop->draw->get("sprite");
        EXPECT_DOUBLE_EQ(picture->x, c.x);
        EXPECT_DOUBLE_EQ(picture->y, c.y);
    }
    // An article name that matches nothing throws while the entry is built.
    EXPECT_THROW(entry({{"item", "Nothing"}}, nextId++), platform::core::Error);
}

// The Key artefact is marked obtained only by an accepted purchase, and buying the key leaves the
// Lamp artefact untouched.
TEST_F(ShopEntryTest, ABoughtKeyMarksTheKeyArtefactObtained) {
    const auto key = artefact("Key");
    Progress::inventory->coins = 5;
    const auto e = entry({{"item", "key"}});
    EXPECT_TRUE(use(e));
    answer(false);
    EXPECT_FALSE(key->obtained) << "nothing bought yet";
    EXPECT_TRUE(use(e));
    answer(true);
    EXPECT_TRUE(Progress::inventory->hasItem(InventoryItem::TKey()));
    EXPECT_TRUE(key->obtained);
    EXPECT_FALSE(lamp->obtained);
}

TEST_F(ShopEntryTest, ABoughtEntryStaysGoneInTheGlobalSnapshot) {
    Progress::inventory->coins = 5;
    const auto e = entry();
    use(e);
    answer(true);
    scene->updateLists();
    utils::SaveState state;
    state.isGlobal = true;
    // Saved as a global snapshot after the purchase, the state removes a fresh entry built with
    // the same default id once it is loaded.
    state.save({e}, nullptr);
    const auto again = entry();
    ASSERT_TRUE(state.load({again}, nullptr));
    scene->updateLists();
    EXPECT_FALSE(inScene(again));
}

}  // namespace
