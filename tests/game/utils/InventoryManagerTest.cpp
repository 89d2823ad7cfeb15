/*
 * Checks the inventory of ten slots, plus two counters (coins and crystalls) that counter items
 * feed without taking a slot. Each test works on a fresh InventoryManager, with items built by
 * item(name) from the artefact table. Adding fills the lowest empty slot, and removing or using
 * frees one. save writes a fixed block that load reads back in place of everything held. A block
 * cut short throws EOFError and leaves the inventory as it was. The last test reaches the same
 * methods by name through the class registry, as scripts do.
 */
#include "game/utils/InventoryManager.hpp"

#include <gtest/gtest.h>

#include "ArtefactTableFixture.hpp"
#include "BlockBytes.hpp"
#include "platform/core/ClassRegistry.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/FieldAccess.hpp"

namespace {

using platform::core::ByteBuffer;
using platform::core::EOFError;
using platform::core::Value;
using testsupport::BlockBytes;
using utils::InventoryManager;
using utils::structs::InventoryItem;

// The fixture gives each test its own empty inventory in `inv`.
class InventoryManagerTest : public testsupport::ArtefactTableFixture {
protected:
    InventoryManager inv;
};

// Eleven additions go into ten slots, so the eleventh key is dropped, freeSlots reaches 0 and the
// key count stays at 10. Removing slot 2 twice frees only one slot. The next item goes to the
// lowest empty slot, which is 2.
TEST_F(InventoryManagerTest, SlotsFillInOrderAndAFullInventoryDropsTheItem) {
    for (int i = 0; i < 11; ++i) inv.addItem(item("TKey"));
    EXPECT_EQ(inv.freeSlots, 0);
    EXPECT_EQ(inv.itemCount(item("TKey")), 10);
    inv.removeItem(2);
    inv.removeItem(2);  // already empty: the count stays right
    EXPECT_EQ(inv.freeSlots, 1);
    inv.addItem(item("Lamp"));
    EXPECT_EQ(inv.findItemSlot(item("Lamp")), 2);
    inv.addItem(item("Gem"));  // full again: lost
    EXPECT_EQ(inv.findItemSlot(item("Gem")), -1);
    EXPECT_EQ(inv.findItemSlot(std::nullopt), -1);
}

// Coin adds 1 coin, CoinStar adds 5 coins and Crystall adds 1 crystall. All ten slots stay free,
// and hasItem and itemCount answer from the counters.
TEST_F(InventoryManagerTest, CounterItemsNeverTakeASlot) {
    struct Case {
        const char* name;
        int coins, crystalls;
    };
    for (const Case& c : {Case{"Coin", 1, 0}, Case{"CoinStar", 5, 0}, Case{"Crystall", 0, 1}}) {
        SCOPED_TRACE(c.name);
        InventoryManager fresh;
        fresh.addItem(item(c.name));
        EXPECT_EQ(fresh.freeSlots, 10);
        EXPECT_EQ(fresh.coins, c.coins);
        EXPECT_EQ(fresh.crystalls, c.crystalls);
        EXPECT_TRUE(fresh.hasItem(item(c.name)));
        EXPECT_EQ(fresh.itemCount(item(c.name)), c.coins + c.crystalls);
    }
}

// The keys land in slots 0 and 2 and the lamp in slot 1. Using a key empties slot 0, so the search
// then finds slot 2. Free slots: 10 - 3 taken + 1 freed = 8.
TEST_F(InventoryManagerTest, UsingTakesOneItemAndFailsWhenNoneIsThere) {
    inv.addItem(item("TKey"));
    inv.addItem(item("Lamp"));
    inv.addItem(item("TKey"));
    inv.addItem(item("CoinStar"));  // 5 coins
    EXPECT_TRUE(inv.useItem(item("TKey")));
    EXPECT_EQ(inv.findItemSlot(item("TKey")), 2) << "the first key goes first";
    EXPECT_FALSE(inv.useItem(item("Gem")));
    EXPECT_FALSE(inv.useItem(item("CoinStar"))) << "a star is counted, never held";
    EXPECT_EQ(inv.coins, 5);
    EXPECT_TRUE(inv.useItem(item("Coin")));
    EXPECT_EQ(inv.coins, 4);
    EXPECT_EQ(inv.freeSlots, 8);
}

// With both counters at 0, useItem refuses and no counter goes below zero.
TEST_F(InventoryManagerTest, AnEmptyCounterGivesNothingAway) {
    EXPECT_FALSE(inv.useItem(item("Coin")));
    EXPECT_FALSE(inv.useItem(item("Crystall")));
    EXPECT_EQ(inv.coins, 0);
    EXPECT_EQ(inv.crystalls, 0);
}

// checkCoinRemove subtracts with no lower bound: coins 0 - 3 = -3 and crystalls 0 - 2 = -2.
// CoinStar is refused. clear then resets the slots and both counters.
TEST_F(InventoryManagerTest, CoinChecksAnswerOnlyForCounterItems) {
    EXPECT_TRUE(InventoryManager::checkCoin(item("CoinStar")));
    EXPECT_FALSE(InventoryManager::checkCoin(item("Crystall")));
    EXPECT_TRUE(InventoryManager::checkCrystall(item("Crystall")));
    EXPECT_FALSE(inv.checkCoinAdd(item("TKey")));
    EXPECT_FALSE(inv.checkCoinAdd(item("Lamp")));
    EXPECT_TRUE(inv.checkCoinRemove(item("Coin"), 3));
    EXPECT_TRUE(inv.checkCoinRemove(item("Crystall"), 2));
    EXPECT_FALSE(inv.checkCoinRemove(item("CoinStar"), 1));
    EXPECT_EQ(inv.coins, -3);
    EXPECT_EQ(inv.crystalls, -2);
    inv.addItem(item("Lamp"));
    inv.clear();
    EXPECT_EQ(inv.freeSlots, 10);
    EXPECT_EQ(inv.coins, 0);
    EXPECT_EQ(inv.crystalls, 0);
}

// The block holds the free count, then ten slot entries, then coins and crystalls. A full slot is
// flag 1 and the item's name; an empty slot is flag 0. Here that is 8; 1 "TKey"; 0; 0; 1 "Lamp";
// six 0s for slots 4 to 9; 7; 0. freeSlots is set by hand and written as it stands.
TEST_F(InventoryManagerTest, BlockLayout) {
    inv.items[0] = item("TKey");
    inv.items[3] = item("Lamp");
    inv.freeSlots = 8;
    inv.coins = 7;
    ByteBuffer bytes;
    inv.save(bytes);
    const auto expected =
        BlockBytes().i(8).i(1).text("TKey").i(0).i(0).i(1).text("Lamp").i(0).i(0).i(0).i(0).i(0).i(0).i(7).i(0);
    EXPECT_EQ(testsupport::writtenBytes(bytes), expected.bytes);
}

// Gem and TKey take slots 0 and 1, while Coin and Crystall only feed the counters. Loading into an
// inventory full of lamps replaces all ten slots and reads the whole buffer.
TEST_F(InventoryManagerTest, RoundTripReplacesTheWholeInventory) {
    inv.addItem(item("Gem"));
    inv.addItem(item("TKey"));
    inv.addItem(item("Coin"));
    inv.addItem(item("Crystall"));
    ByteBuffer bytes;
    inv.save(bytes);

    InventoryManager other;
    for (int i = 0; i < 10; ++i) other.addItem(item("Lamp"));
    bytes.setPosition(0);
    other.load(bytes);
    EXPECT_EQ(other.items, inv.items);
    EXPECT_EQ(other.freeSlots, 8);
    EXPECT_EQ(other.coins, 1);
    EXPECT_EQ(other.crystalls, 1);
    EXPECT_EQ(bytes.position(), bytes.length());
}

TEST_F(InventoryManagerTest, UnknownNamesEmptyTheirSlotAndTheFreeCountFollowsTheSlots) {
    // The saved free count (3) disagrees with the slots; "Vase" is no longer in the table and
    // "Map" takes no slot.
    auto block = BlockBytes().i(3).i(1).text("Vase").i(1).text("Lamp").i(1).text("Map");
    for (int i = 3; i < 10; ++i) block.i(i == 5 ? 2 : 0);  // a flag other than 1 is an empty slot
    // Coins 4, then crystalls 9.
    block.i(4).i(9);
    for (int i = 0; i < 10; ++i) inv.addItem(item("Gem"));
    ByteBuffer bytes = block.buffer();
    inv.load(bytes);
    EXPECT_FALSE(inv.items[0].has_value());
    EXPECT_EQ(inv.items[1], item("Lamp"));
    EXPECT_FALSE(inv.items[2].has_value());
    EXPECT_EQ(inv.freeSlots, 9);
    EXPECT_EQ(inv.coins, 4);
    EXPECT_EQ(inv.crystalls, 9);
    // Slot 0 was emptied by the unknown name, so it is the lowest free slot.
    inv.addItem(item("Gem"));
    EXPECT_EQ(inv.findItemSlot(item("Gem")), 0);
}

// Each cut (0, 6, 14 and one byte short of the whole block) must throw before `inv` changes: the
// Gem stays in slot 0, freeSlots stays 9 and crystalls stays 2.
TEST_F(InventoryManagerTest, ABlockCutShortIsAnEndOfDataErrorAndChangesNothing) {
    InventoryManager full;
    full.addItem(item("Lamp"));
    full.addItem(item("TKey"));
    full.coins = 3;
    ByteBuffer written;
    full.save(written);
    const auto all = testsupport::writtenBytes(written);

    inv.addItem(item("Gem"));
    inv.crystalls = 2;
    for (std::size_t cut : {std::size_t{0}, std::size_t{6}, std::size_t{14}, all.size() - 1}) {
        SCOPED_TRACE(cut);
        ByteBuffer bytes(std::vector<std::uint8_t>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(cut)));
        EXPECT_THROW(inv.load(bytes), EOFError);
        EXPECT_EQ(inv.items[0], item("Gem"));
        EXPECT_EQ(inv.freeSlots, 9);
        EXPECT_EQ(inv.coins, 0);
        EXPECT_EQ(inv.crystalls, 2);
    }
}

// fromValue maps a null Value to no item. It throws for a value that is not an enum and for a
// TArtefact whose argument is not an artefact.
TEST_F(InventoryManagerTest, ItemsAreEnumValuesOfTheClassRegistry) {
    const auto* type = platform::core::ClassRegistry::findEnum("utils.struct.InventoryItem");
    ASSERT_NE(type, nullptr);
    const Value key = type->make("TKey");
    const Value lamp = type->make("TArtefact", {Progress::artefacts.get("Lamp")});
    EXPECT_EQ(InventoryItem::fromValue(key), item("TKey"));
    EXPECT_EQ(InventoryItem::fromValue(lamp), item("Lamp"));
    EXPECT_EQ(item("Lamp").toValue().asEnum()->args[0], Progress::artefacts.get("Lamp"));
    EXPECT_FALSE(InventoryItem::fromValue(Value()).has_value());
    EXPECT_THROW(InventoryItem::fromValue(Value("TKey")), platform::core::Error);
    EXPECT_THROW(InventoryItem::fromValue(type->make("TArtefact", {Value(3)})), platform::core::Error);

    // Through the registry, as scripts reach the inventory and an artefact's item.
    auto shared = std::make_shared<InventoryManager>();
    // The shared inventory is wrapped as an Object value so that FieldAccess::call can reach its
    // methods by name. The lamp takes slot 0 and the key slot 1.
    const Value self(std::static_pointer_cast<platform::core::Object>(shared));
    auto call = [&](const char* method, Value argument) {
        const std::vector<Value> args{std::move(argument)};
        return platform::core::FieldAccess::call(self, method, args);
    };
    call("addItem", lamp);
    call("addItem", key);
    EXPECT_EQ(call("findItemSlot", key), Value(1));
    EXPECT_EQ(call("itemCount", platform::core::FieldAccess::get(Progress::artefacts.get("Lamp"), "item")), Value(1));
    EXPECT_EQ(call("useItem", key), Value(true));
    EXPECT_EQ(shared->freeSlots, 9);
}

}  // namespace
