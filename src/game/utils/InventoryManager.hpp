#pragma once
// The hero's inventory: ten numbered slots of keys and artefact items, plus the coin and crystal
// counters. The artefacts named "Coin", "CoinStar" and "Crystall" never take a slot: they are
// counted.
// Minimal: the slots, the counters, adding a slot item and asking for an item; using, counting,
// removing, the coin-like additions and the inventory block of the save are not here yet.

#include <array>
#include <cstdint>
#include <optional>

#include "game/utils/struct/InventoryItem.hpp"
#include "platform/core/ClassBuilder.hpp"

namespace utils {

class InventoryManager : public platform::core::Object {
    PM_CLASS(InventoryManager)
public:
    static constexpr int SLOTS = 10;

    InventoryManager() = default;

    /// Puts an item that takes a slot into the first empty slot; with no slot free the item is
    /// lost silently.
    void addItem(const structs::InventoryItem& item);
    /// "Coin" and "CoinStar": coins above 0; "Crystall": crystals above 0; any other item:
    /// whether a slot holds an equal item.
    bool hasItem(const structs::InventoryItem& item) const;

    std::array<std::optional<structs::InventoryItem>, SLOTS> items;
    std::int32_t freeSlots = SLOTS;
    std::int32_t coins = 0;
    std::int32_t crystalls = 0;
};

}  // namespace utils
