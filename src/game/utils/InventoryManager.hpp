#pragma once
// The hero's inventory: ten numbered slots of keys and artefact items, plus the coin and crystal
// counters. The artefacts named "Coin", "CoinStar" and "Crystall" never take a slot: they are
// counted ("CoinStar" is worth the global configuration's "starPrice" coins).
//
// Inventory block (big-endian, inside the progress block):
//   Int32 free slots
//   10 x slot: Int32 0 (empty) | Int32 1 + aligned text "TKey" or the artefact's name
//   Int32 coins
//   Int32 crystals

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/utils/struct/InventoryItem.hpp"
#include "platform/core/ByteBuffer.hpp"
#include "platform/core/ClassBuilder.hpp"

namespace utils {

class InventoryManager : public platform::core::Object {
    PM_CLASS(InventoryManager)
public:
    static constexpr int SLOTS = 10;

    /// Ten empty slots and no coins or crystals; `game` is the scene the inventory belongs to.
    explicit InventoryManager(std::weak_ptr<platform::core::Object> game = {}) : game(std::move(game)) {}

    /// A coin-like item goes to its counter; any other item into the first empty slot; with no
    /// slot free the item is lost silently. An artefact item without a record is an Error.
    void addItem(const structs::InventoryItem& item);
    /// Takes one such item out and tells whether there was one: a "Coin" or "Crystall" from its
    /// counter (none when the counter is 0 or less), any other item from the first slot holding
    /// an equal one. "CoinStar" is never in a slot, so it is never taken.
    bool useItem(const structs::InventoryItem& item);
    /// "Coin" and "CoinStar": coins above 0; "Crystall": crystals above 0; any other item:
    /// whether a slot holds an equal item.
    bool hasItem(const structs::InventoryItem& item) const;
    /// "Coin" and "CoinStar": the coins; "Crystall": the crystals; any other item: the number
    /// of slots holding an equal one (every key for the key).
    int itemCount(const structs::InventoryItem& item) const;
    /// Index of the first slot holding an equal item, or -1 (also for no item).
    int findItemSlot(const std::optional<structs::InventoryItem>& item) const;
    /// Empties the slot and frees it, when it holds something; an index outside 0..9 does nothing.
    void removeItem(int index);
    /// Empties every slot and sets both counters to 0.
    void clear();

    /// True for the artefact items "Coin" and "CoinStar".
    static bool checkCoin(const structs::InventoryItem& item);
    /// True for the artefact item "Crystall".
    static bool checkCrystall(const structs::InventoryItem& item);
    /// Adds a coin-like item to its counter and answers true; false (and no change) otherwise.
    bool checkCoinAdd(const structs::InventoryItem& item);
    /// "Coin": coins minus count; "Crystall": crystals minus count; true for those, false (and no
    /// change) for anything else.
    bool checkCoinRemove(const structs::InventoryItem& item, int count);

    /// Writes the inventory block at the buffer's position.
    void save(platform::core::ByteBuffer& bytes) const;

    /// An inventory block read but not applied yet.
    struct Block {
        std::array<std::optional<structs::InventoryItem>, SLOTS> items;
        std::int32_t coins = 0;
        std::int32_t crystalls = 0;
    };
    /// Reads an inventory block at the buffer's position. "TKey" is the key; another name is the
    /// item of that artefact in Progress::artefacts; a name the table does not hold (or an
    /// artefact without an item) leaves the slot empty. A block cut short throws EOFError and
    /// nothing is applied.
    static Block readBlock(platform::core::ByteBuffer& bytes);
    /// Puts a read block in place; the free slots are counted from the slots.
    void apply(const Block& block);
    /// readBlock, then apply: the inventory changes only when the whole block could be read.
    void load(platform::core::ByteBuffer& bytes);

    std::array<std::optional<structs::InventoryItem>, SLOTS> items;
    std::int32_t freeSlots = SLOTS;
    std::weak_ptr<platform::core::Object> game;
    std::int32_t coins = 0;
    std::int32_t crystalls = 0;
};

}  // namespace utils
