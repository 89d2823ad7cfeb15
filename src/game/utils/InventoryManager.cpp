#include "game/utils/InventoryManager.hpp"

#include <algorithm>

PM_REGISTER_CLASS(utils::InventoryManager, "utils.InventoryManager", platform::core::Object) {
    using T = utils::InventoryManager;
    c.field("freeSlots", &T::freeSlots);
    c.field("coins", &T::coins);
    c.field("crystalls", &T::crystalls);
}

namespace utils {

using structs::InventoryItem;

namespace {

bool isArtefactNamed(const InventoryItem& item, std::string_view name) {
    return item.kind() == InventoryItem::Kind::TArtefact && item.name() == name;
}

}  // namespace

void InventoryManager::addItem(const InventoryItem& item) {
    if (freeSlots == 0) return;
    for (auto& slot : items) {
        if (!slot) {
            slot = item;
            --freeSlots;
            return;
        }
    }
}

bool InventoryManager::hasItem(const InventoryItem& item) const {
    if (isArtefactNamed(item, "Coin") || isArtefactNamed(item, "CoinStar")) return coins > 0;
    if (isArtefactNamed(item, "Crystall")) return crystalls > 0;
    return std::any_of(items.begin(), items.end(), [&](const auto& slot) { return slot && *slot == item; });
}

}  // namespace utils
