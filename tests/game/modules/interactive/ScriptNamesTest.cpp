// The names level scripts use: every field, operation and static that the in-game scene, the
// room graph, the world map and the level objects offer by name, read on live objects; fields
// that scripts may write take back the value they gave.

#include "game/modules/player/HeroFixture.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/modules/interactive/ArtefactSlot.hpp"
#include "game/modules/interactive/Fence.hpp"
#include "game/modules/levelBridges/Door.hpp"
#include "game/scenes/ArtefactInfo.hpp"
#include "game/scenes/MapLink.hpp"
#include "game/scenes/MapMenu.hpp"
#include "game/scenes/MapNode.hpp"
#include "game/utils/struct/InventoryItem.hpp"
#include "platform/core/ClassRegistry.hpp"
#include "platform/core/FieldAccess.hpp"

namespace {

using platform::core::FieldAccess;
using platform::core::Value;

// Read only checks that a name exists and can be read. ReadWrite also writes the value back
// unchanged. Call expects the name to yield a function.
enum class Reach { Read, ReadWrite, Call };

struct Name {
    const char* name;
    Reach reach;
};

// make builds the target only when its row is checked, and each row gets its own fresh object or
// class.
struct Row {
    std::string what;
    std::function<Value()> make;  // the live object, or the class for its statics
    std::vector<Name> names;
};

class ScriptNamesTest : public herotest::HeroTest {
protected:
    // Builds an object through the class registry from its dotted script name, with the given
    // constructor arguments.
    static Value created(const char* className, std::vector<Value> args = {}) {
        return Value(platform::core::ClassRegistry::create(className, args));
    }
    // The class value itself, through which scripts reach static members.
    static Value classOf(const char* className) { return Value(platform::core::ClassRegistry::findClass(className)); }
};

TEST_F(ScriptNamesTest, ScriptsReachEveryNamedMemberOnLiveObjects) {
    // An artefact holding its own inventory item, passed as the first constructor argument of the
    // chest's item.
    auto lamp = std::make_shared<scenes::ArtefactInfo>("Lamp", nullptr, nullptr);
    lamp->item = utils::structs::InventoryItem::TArtefact(lamp);
    const Value lampValue(std::static_pointer_cast<platform::core::Object>(lamp));
    auto node = std::make_shared<scenes::MapNode>("cellar");
    auto other = std::make_shared<scenes::MapNode>("hall");
    // A link between two distinct rooms, so that left and right each hold a real room.
    auto link = std::make_shared<scenes::MapLink>(node, other);
    constexpr auto R = Reach::Read;
    constexpr auto W = Reach::ReadWrite;
    constexpr auto C = Reach::Call;

    const std::vector<Row> rows = {
        {"the in-game scene", [&] { return Value(scene); },
         {{"map", W}, {"textDisp", W}, {"singletoneObjects", W}, {"singletoneSaver", W}, {"mapObjects", W},
          {"tileLayers", W}, {"temporaryObjects", W}, {"singletoneReset", W}, {"transitImage", W},
          {"fadingOverlay", W}, {"fadingOverlayAlpha", W}, {"gui", W}, {"mainMenu", W}, {"dialog", W},
          {"noteDisplay", W}, {"background", W}, {"border", W}, {"coinDisplay", W}, {"guids", W},
          {"coinsShown", C}, {"showCoins", C}, {"hideCoins", C}, {"updateTweens", C}}},
        {"a room", [&] { return Value(node); },
         {{"tmx", W}, {"local", W}, {"global", W}, {"cleanState", W}, {"ambient", W}, {"save", C}, {"load", C},
          {"checkpoint", C}, {"clean", C}, {"restore", C}}},
        {"a link", [&] { return Value(link); }, {{"left", W}, {"right", W}, {"stamp", W}, {"visited", W}}},
        {"the world map", [&] { return Value(std::make_shared<scenes::MapMenu>()); },
         {{"arrowButtons", R}, {"menuBar", W}, {"warpButton", R}, {"onWarpClick", C}}},
        {"an item", [&] { return created("modules.pickups.ItemModule"); },
         {{"diary", W}, {"initArtefact", C}, {"art", W}, {"announce", W}}},
        {"a chest's item", [&] { return created("modules.pickups.ChestItemModule", {lampValue, Value()}); },
         {{"chest", W}, {"onJumpEnd", C}, {"jump", C}, {"unstuck", C}}},
        {"a door", [&] { return created("modules.levelBridges.Door"); }, {{"target", W}, {"opened", W}}},
        {"a fence", [&] { return created("modules.interactive.Fence"); }, {{"target", W}, {"needId", W}}},
        {"a shop entry", [&] { return created("modules.interactive.ShopEntry"); }, {{"item", W}, {"price", W}}},
        {"a talking character", [&] { return created("modules.interactive.NPC"); }, {{"voices", W}}},
        {"an information sign", [&] { return created("modules.interactive.InformationSign"); },
         {{"onAlphaAnimated", C}, {"onGuiAnimated", C}, {"shown", W}}},
        {"an artefact pedestal", [&] { return created("modules.interactive.ArtefactSlot"); },
         {{"memo", W}, {"conditions", W}, {"conditionFailText", W}, {"script", W}, {"completed", W},
          {"activate", C}}},
        {"a diary area", [&] { return created("modules.technical.DiaryTrigger"); }, {{"note", W}, {"diary", W}}},
        {"the doors' statics", [&] { return classOf("modules.levelBridges.Door"); }, {{"lasers", W}}},
        {"the warp pads' statics", [&] { return classOf("modules.levelBridges.WarpZone"); }, {{"warpLog", W}}},
        {"the weapon slots' statics", [&] { return classOf("modules.interactive.WeaponSlotModule"); },
         {{"Save", C}, {"Load", C}, {"takenSlot", W}}},
        {"the information signs' statics", [&] { return classOf("modules.interactive.InformationSign"); },
         {{"SCROLL_SHOWN_Y", R}}},
    };
    // The target must exist, and each name must be present and readable without throwing. Writing
    // back the value just read must not throw, and reading again must give the same text form.
    for (const Row& row : rows) {
        const Value target = row.make();
        ASSERT_FALSE(target.isNull()) << row.what;
        for (const Name& n : row.names) {
            SCOPED_TRACE(row.what + ": " + n.name);
            ASSERT_TRUE(FieldAccess::has(target, n.name));
            Value value;
            ASSERT_NO_THROW(value = FieldAccess::get(target, n.name));
            if (n.reach == Reach::Call) {
                EXPECT_TRUE(value.isFunction());
            } else if (n.reach == Reach::ReadWrite) {
                EXPECT_NO_THROW(FieldAccess::set(target, n.name, value));
                EXPECT_EQ(FieldAccess::get(target, n.name).toText(), value.toText()) << "the value written reads back";
            }
        }
    }
}

// Script writes reach the native fields. A Value item becomes the door's target, and null clears
// optional fields. An array of strings becomes the pedestal's condition list in the same order.
TEST_F(ScriptNamesTest, WrittenValuesChangeTheObjects) {
    auto lamp = std::make_shared<scenes::ArtefactInfo>("Lamp", nullptr, nullptr);
    lamp->item = utils::structs::InventoryItem::TArtefact(lamp);
    const Value lampItem = lamp->item->toValue();

    const Value door = Value(platform::core::ClassRegistry::create("modules.levelBridges.Door", {}));
    FieldAccess::set(door, "target", lampItem);
    EXPECT_EQ(door.as<modules::levelBridges::Door>()->target, lamp->item);
    FieldAccess::set(door, "target", Value());
    EXPECT_FALSE(door.as<modules::levelBridges::Door>()->target.has_value());

    const Value pedestal = Value(platform::core::ClassRegistry::create("modules.interactive.ArtefactSlot", {}));
    FieldAccess::set(pedestal, "conditions", Value::array({Value("memo:a"), Value("!memo:b")}));
    EXPECT_EQ(pedestal.as<modules::interactive::ArtefactSlot>()->conditions,
              (std::optional<std::vector<std::string>>{{"memo:a", "!memo:b"}}));
    FieldAccess::set(pedestal, "memo", Value("lit"));
    EXPECT_EQ(pedestal.as<modules::interactive::ArtefactSlot>()->memo, std::optional<std::string>("lit"));
    FieldAccess::set(pedestal, "memo", Value());
    EXPECT_FALSE(pedestal.as<modules::interactive::ArtefactSlot>()->memo.has_value());

    auto node = std::make_shared<scenes::MapNode>("cellar");
    FieldAccess::set(Value(node), "ambient", Value("cave"));
    EXPECT_EQ(node->ambient, std::optional<std::string>("cave"));
    auto other = std::make_shared<scenes::MapNode>("hall");
    // Both ends start as the cellar, so reading hall on the right proves the write took effect.
    auto link = std::make_shared<scenes::MapLink>(node, node);
    FieldAccess::set(Value(link), "right", Value(other));
    EXPECT_EQ(link->get_right(), other);
}

}  // namespace
