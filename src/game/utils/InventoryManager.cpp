/*
 * Registers InventoryManager with the script class system and implements its slots and counters.
 * Coin-like artefacts are caught by checkCoinAdd, and by the counter tests at the top of useItem,
 * hasItem and itemCount, so they never reach the slot array. addItem lowers freeSlots when it
 * fills a slot and removeItem raises it when it empties one; useItem and clear empty slots only
 * through removeItem. Loading is split into readBlock, which may throw, and apply, which only
 * assigns, so a block that cannot be read leaves the inventory as it was.
 */
#include "game/utils/InventoryManager.hpp"

#include <algorithm>

#include "game/Main.hpp"
#include "game/Progress.hpp"
#include "game/Util.hpp"
#include "game/scenes/ArtefactInfo.hpp"
#include "platform/core/Error.hpp"

namespace {

using platform::core::Arguments;
using platform::core::Value;
using utils::structs::InventoryItem;

// Script argument i as an InventoryItem, through the platform's value conversion; findItemSlot,
// checkCoin and checkCrystall read an optional item with fromValue instead.
InventoryItem itemArgument(const Arguments& a, std::size_t i) {
    return platform::core::ValueConvert<InventoryItem>::from(a[i]);
}

}  // namespace

PM_REGISTER_CLASS(utils::InventoryManager, "utils.InventoryManager", platform::core::Object) {
    using T = utils::InventoryManager;
    c.constructor([](const Arguments& a) {
        // A missing first argument gives a null pointer and so an empty weak_ptr; a weak_ptr does
        // not keep the scene alive.
        return std::make_shared<T>(std::weak_ptr<platform::core::Object>(a.get<std::shared_ptr<platform::core::Object>>(0, nullptr)));
    });
    c.field("freeSlots", &T::freeSlots);
    c.field("coins", &T::coins);
    c.field("crystalls", &T::crystalls);
    c.method("addItem", [](T& self, const Arguments& a) {
        self.addItem(itemArgument(a, 0));
        return Value();
    });
    c.method("useItem", [](T& self, const Arguments& a) { return Value(self.useItem(itemArgument(a, 0))); });
    c.method("hasItem", [](T& self, const Arguments& a) { return Value(self.hasItem(itemArgument(a, 0))); });
    c.method("itemCount", [](T& self, const Arguments& a) { return Value(self.itemCount(itemArgument(a, 0))); });
    c.method("findItemSlot", [](T& self, const Arguments& a) {
        // fromValue gives an optional item, and findItemSlot answers -1 when it holds nothing.
        return Value(self.findItemSlot(InventoryItem::fromValue(a[0])));
    });
    // Bound directly: removeItem does its own range and emptiness checks.
    c.method("removeItem", &T::removeItem);
    c.method("clear", &T::clear);
    c.method("checkCoinAdd", [](T& self, const Arguments& a) { return Value(self.checkCoinAdd(itemArgument(a, 0))); });
    c.method("checkCoinRemove", [](T& self, const Arguments& a) {
        // count defaults to 0 when the second argument is missing, which leaves both counters
        // unchanged.
        return Value(self.checkCoinRemove(itemArgument(a, 0), a.get<int>(1, 0)));
    });
    c.staticMethod("checkCoin", [](const Arguments& a) {
        const auto item = InventoryItem::fromValue(a[0]);
        // False when the argument does not convert to an item.
        return Value(item && T::checkCoin(*item));
    });
    c.staticMethod("checkCrystall", [](const Arguments& a) {
        const auto item = InventoryItem::fromValue(a[0]);
        return Value(item && T::checkCrystall(*item));
    });
}

namespace utils {

namespace {

bool isArtefactNamed(const InventoryItem& item, std::string_view name) {
    // Only artefacts match by name; an item of another kind with the same name is never coin-like.
    return item.kind() == InventoryItem::Kind::TArtefact && item.name() == name;
}

}  // namespace

bool InventoryManager::checkCoin(const InventoryItem& item) {
    return isArtefactNamed(item, "Coin") || isArtefactNamed(item, "CoinStar");
}

bool InventoryManager::checkCrystall(const InventoryItem& item) { return isArtefactNamed(item, "Crystall"); }

bool InventoryManager::checkCoinAdd(const InventoryItem& item) {
    if (isArtefactNamed(item, "Coin")) {
        ++coins;
    } else if (isArtefactNamed(item, "CoinStar")) {
        // Each "CoinStar" adds the configured price at the moment it is taken: with starPrice 5
        // and 3 coins, the counter becomes 8.
        coins += Main::globalConfig.get("starPrice").toInt();
    } else if (isArtefactNamed(item, "Crystall")) {
        ++crystalls;
    } else {
        return false;
    }
    return true;
}

// Unlike useItem there is no floor: 2 coins minus a count of 5 gives -3. "CoinStar" is not matched
// here, so it answers false and changes nothing.
bool InventoryManager::checkCoinRemove(const InventoryItem& item, int count) {
    if (isArtefactNamed(item, "Coin")) {
        coins -= count;
        return true;
    }
    if (isArtefactNamed(item, "Crystall")) {
        crystalls -= count;
        return true;
    }
    return false;
}

void InventoryManager::addItem(const InventoryItem& item) {
    // Such an item names nothing the inventory could show, save or give back.
    if (item.withoutRecord()) throw platform::core::Error("An artefact item without its record cannot be held");
    // The counters are tried first, so a coin is counted even when every slot is full.
    if (checkCoinAdd(item)) return;
    if (freeSlots <= 0) return;
    for (auto& slot : items) {
        if (!slot) {
            // The lowest empty index wins: if slots 0 and 1 are full and slot 0 is then emptied,
            // the next item goes back into slot 0.
            slot = item;
            --freeSlots;
            return;
        }
    }
}

bool InventoryManager::useItem(const InventoryItem& item) {
    // A counter at 0 holds nothing to take: the use fails rather than running into debt.
    if (isArtefactNamed(item, "Coin")) {
        if (coins <= 0) return false;
        --coins;
        return true;
    }
    if (isArtefactNamed(item, "Crystall")) {
        if (crystalls <= 0) return false;
        --crystalls;
        return true;
    }
    // Equality is InventoryItem's ==, and only the first matching slot is emptied even when
    // several match.
    const int index = findItemSlot(item);
    if (index < 0) return false;
    removeItem(index);
    return true;
}

bool InventoryManager::hasItem(const InventoryItem& item) const {
    if (checkCoin(item)) return coins > 0;
    if (checkCrystall(item)) return crystalls > 0;
    return findItemSlot(item) >= 0;
}

int InventoryManager::itemCount(const InventoryItem& item) const {
    if (checkCoin(item)) return coins;
    if (checkCrystall(item)) return crystalls;
    // Counts matching slots: keys in slots 3 and 7 give 2.
    return static_cast<int>(std::count_if(items.begin(), items.end(), [&](const auto& slot) { return slot && *slot == item; }));
}

int InventoryManager::findItemSlot(const std::optional<InventoryItem>& item) const {
    if (!item) return -1;
    // Scans from slot 0, so the lowest matching index is returned, and that is the slot useItem
    // empties.
    for (int i = 0; i < SLOTS; ++i)
        if (items[static_cast<std::size_t>(i)] && *items[static_cast<std::size_t>(i)] == *item) return i;
    return -1;
}

void InventoryManager::removeItem(int index) {
    if (index < 0 || index >= SLOTS) return;
    auto& slot = items[static_cast<std::size_t>(index)];
    // Without this check, emptying an already empty slot would raise freeSlots past SLOTS, to 11
    // for example.
    if (!slot) return;
    slot.reset();
    ++freeSlots;
}

void InventoryManager::clear() {
    // Through removeItem, so freeSlots climbs back to SLOTS.
    for (int i = 0; i < SLOTS; ++i) removeItem(i);
    coins = 0;
    crystalls = 0;
}

void InventoryManager::save(platform::core::ByteBuffer& bytes) const {
    bytes.writeInt(freeSlots);
    for (const auto& slot : items) {
        if (!slot) {
            // An empty slot still writes its 0 marker, so all ten slot positions and their indices
            // survive a save.
            bytes.writeInt(0);
            continue;
        }
        bytes.writeInt(1);
        // Only the name is stored; readBlock turns it back into the key or an artefact's item.
        Util::writeAlignedUTF(bytes, slot->name());
    }
    bytes.writeInt(coins);
    bytes.writeInt(crystalls);
}

InventoryManager::Block InventoryManager::readBlock(platform::core::ByteBuffer& bytes) {
    // Kept only for the error message.
    const std::size_t start = bytes.position();
    try {
        Block block;
        bytes.readInt();  // the saved free-slot count; apply counts the slots instead
        for (auto& slot : block.items) {
            // Any marker other than 1 is read as an empty slot with no text after it.
            if (bytes.readInt() != 1) continue;
            const std::string name = Util::readAlignedUTF(bytes);
            if (name == "TKey") {
                slot = InventoryItem::TKey();
            } else if (const auto record = Progress::artefacts.get(name).as<scenes::ArtefactInfo>()) {
                slot = record->item;
            }
        }
        block.coins = bytes.readInt();
        block.crystalls = bytes.readInt();
        return block;
    } catch (const platform::core::EOFError& e) {
        throw platform::core::EOFError("The inventory block at position " + std::to_string(start) +
                                       " ends early: " + e.what());
    }
}

void InventoryManager::apply(const Block& block) {
    items = block.items;
    // Recounted so that the saved count, or slots left empty by unknown names, cannot disagree
    // with the slots: 7 saved items with one name unknown give 6 items and 4 free slots.
    freeSlots = static_cast<std::int32_t>(std::count(items.begin(), items.end(), std::nullopt));
    coins = block.coins;
    crystalls = block.crystalls;
}

void InventoryManager::load(platform::core::ByteBuffer& bytes) { apply(readBlock(bytes)); }

}  // namespace utils
