#pragma once
// One article for sale on a cell of a room: its picture with the price over it (the use prompt
// shows the price in the digit font). While the hero stands on the cell the coin counter stays
// in. The hero buys with the alternative use (the jump input): the shopkeeper's conversation box
// asks "#need_coins_<mugshot>" with accept and deny; on acceptance the price leaves the coins, the
// article goes into the inventory, its picture rises and fades, and the entry leaves the room for
// good (the entity is full-global). With no free slot the shopkeeper says "#need_free_slot", with
// too few coins "#not_enough_coins_<mugshot>". A use while a conversation runs is ignored.
//
// Properties: "sprite" (the article's picture), "sprite_x", "sprite_y" (its place; both absent:
// centred in the cell), "mugshot" (the shopkeeper's portrait and the suffix of the texts),
// "item" ("key" or "Key" for a key, else an artefact's name; a name without a record fails the
// object's build), "price" (default 5; a text without a number is free).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "game/modules/Module.hpp"
#include "game/utils/struct/InventoryItem.hpp"

namespace objects {
class ModularEntity;
}
namespace modules::base {
class GridModule;
}
namespace modules::visuals {
class InteractionVisualModule;
class RenderModule;
}  // namespace modules::visuals

namespace modules::interactive {

class ShopEntry : public Module {
    PM_CLASS(ShopEntry)
public:
    static constexpr std::int32_t DEFAULT_PRICE = 5;
    static constexpr const char* PRICE_FONT = "digits_nes";

    ShopEntry() = default;
    ~ShopEntry() override;

    /// The grid and its contacts, the picture holder, the prompt with its alternative use.
    void init() override;
    /// The article, its picture and place, the shopkeeper, the price and its label.
    void loadProperties(const PropertyTable& properties) override;
    /// The entity becomes full-global.
    void added() override;

    /// The hero arrived: the coin counter slides in and stays.
    void onContactStart(const std::shared_ptr<objects::ModularEntity>& other);
    /// The hero left: the counter slides out.
    void onContactEnd(const std::shared_ptr<objects::ModularEntity>& other);
    /// The hero wants to buy.
    void onUse();
    /// The confirmation closed: buys when it was accepted.
    void checkResult();

    std::string itemSource;
    std::string mugshot;
    std::optional<utils::structs::InventoryItem> item;
    std::int32_t price = DEFAULT_PRICE;
    std::shared_ptr<base::GridModule> grid;
    std::shared_ptr<visuals::RenderModule> draw;
    std::shared_ptr<visuals::InteractionVisualModule> activator;
};

}  // namespace modules::interactive
