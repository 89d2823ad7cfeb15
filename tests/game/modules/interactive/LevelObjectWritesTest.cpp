// Writes by name to the level objects, the rooms and the world-map screen: every field can be
// written, a value of another type is refused with an error naming the class and the field, and
// the parts an object relies on are never set to null.

#include "game/modules/interactive/ObjectFixture.hpp"

#include <string>
#include <vector>

#include "game/modules/interactive/Gate.hpp"
#include "game/modules/struct/PlayerWeapon.hpp"
#include "game/render/ExtSprite.hpp"
#include "game/scenes/ArtefactInfo.hpp"
#include "game/scenes/MapMenu.hpp"
#include "game/scenes/MapNode.hpp"
#include "game/utils/ImageUtil.hpp"
#include "platform/core/ClassBuilder.hpp"
#include "platform/core/ClassRegistry.hpp"
#include "platform/core/Error.hpp"
#include "platform/core/FieldAccess.hpp"

namespace writetest {

/// A class no member of the game takes.
class Stranger : public platform::core::Object {
    PM_CLASS(Stranger)
};

}  // namespace writetest

PM_REGISTER_CLASS(writetest::Stranger, "test.writes.Stranger", platform::core::Object) {}

namespace {

using platform::core::ClassInfo;
using platform::core::FieldAccess;
using platform::core::MemberInfo;
using platform::core::Value;

struct WritableClass {
    const char* name;
    std::vector<Value> args;
};

/// The members a level-object class adds to `modules.Module`, with their owner class (the class
/// itself, then its level-object bases).
std::vector<std::pair<const ClassInfo*, const MemberInfo*>> ownWritableMembers(const ClassInfo& cls) {
    const ClassInfo* module = platform::core::ClassRegistry::findClass("modules.Module");
    std::vector<std::pair<const ClassInfo*, const MemberInfo*>> out;
    for (const ClassInfo* c = &cls; c && c != module; c = c->base())
        for (const MemberInfo* m : c->ownMembers())
            if (m->kind != MemberInfo::Kind::Method) out.emplace_back(c, m);
    return out;
}

bool isEvent(const Value& v) {
    return v.isInstance() && v.asInstance()->classInfo().name() == "platform.core.EventValue";
}

class LevelObjectWritesTest : public objecttest::ObjectTest {};

TEST_F(LevelObjectWritesTest, EveryFieldIsWritableAndAValueOfAnotherTypeIsRefusedNamingClassAndField) {
    const Value left = platform::core::ValueConvert<utils::structs::Direction>::to(utils::structs::Direction::Left);
    const Value hook = platform::core::ValueConvert<modules::structs::PlayerWeapon>::to(modules::structs::PlayerWeapon::Hook);
    const Value lamp(std::static_pointer_cast<platform::core::Object>(
        std::make_shared<scenes::ArtefactInfo>("Lamp", nullptr, nullptr)));
    const std::vector<WritableClass> classes = {
        {"modules.interactive.Gate", {left, Value(true)}},
        {"modules.interactive.GateButton", {left}},
        {"modules.interactive.Laser", {left}},
        {"modules.interactive.HookTarget", {Value(true)}},
        {"modules.interactive.Inversor", {Value(true)}},
        {"modules.crates.WoodenCrate", {}},
        {"modules.crates.IronCrate", {}},
        {"modules.crates.IceCrate", {}},
        {"modules.pickups.ItemModule", {}},
        {"modules.pickups.KeyModule", {}},
        {"modules.interactive.ChestModule", {}},
        {"modules.pickups.ChestItemModule", {lamp, Value()}},
        {"modules.technical.DiaryTrigger", {}},
        {"modules.levelBridges.Door", {left}},
        {"modules.levelBridges.Exit", {left}},
        {"modules.levelBridges.WarpZone", {}},
        {"modules.interactive.WeaponSlotModule", {hook, Value(false)}},
        {"modules.interactive.ShopEntry", {}},
        {"modules.interactive.Trigger", {}},
        {"modules.interactive.Scroll", {}},
        {"modules.interactive.TextSign", {}},
        {"modules.interactive.ScriptedInteractor", {}},
        {"modules.interactive.NPC", {}},
        {"modules.interactive.InformationSign", {}},
        {"modules.interactive.ArtefactSlot", {}},
        {"modules.interactive.Airship", {Value(true)}},
        {"modules.interactive.SpriteSwitcher", {}},
        {"modules.interactive.Fence", {}},
    };
    const Value stranger(std::make_shared<writetest::Stranger>());
    for (const WritableClass& c : classes) {
        const ClassInfo* cls = platform::core::ClassRegistry::findClass(c.name);
        ASSERT_NE(cls, nullptr) << c.name;
        const auto members = ownWritableMembers(*cls);
        for (const auto& [owner, member] : members) {
            const std::string where = owner->name() + "." + member->name;
            SCOPED_TRACE(std::string(c.name) + ": " + where);
            // A fresh object for each member, so no write disturbs the next.
            const Value object(platform::core::ClassRegistry::create(c.name, c.args));
            const Value before = FieldAccess::get(object, member->name);
            if (isEvent(before)) continue;   // events are reached by name, never replaced
            ASSERT_TRUE(static_cast<bool>(member->set)) << where << " cannot be written by name";
            // What it holds can be written back.
            if (!before.isNull()) {
                EXPECT_NO_THROW(FieldAccess::set(object, member->name, before));
                EXPECT_EQ(FieldAccess::get(object, member->name).toText(), before.toText());
            }
            try {
                FieldAccess::set(object, member->name, stranger);
                ADD_FAILURE() << where << " took an object of another type";
            } catch (const platform::core::Error& e) {
                EXPECT_NE(std::string(e.what()).find(where), std::string::npos) << e.what();
            }
            EXPECT_EQ(FieldAccess::get(object, member->name).toText(), before.toText()) << "a refused write changes nothing";
        }
    }
}

TEST_F(LevelObjectWritesTest, APartOfABuiltObjectTakesAnotherOfItsClassButNeverNull) {
    const auto gate = make<modules::interactive::Gate>(
        3, 4, {platform::core::ValueConvert<utils::structs::Direction>::to(utils::structs::Direction::Left), Value(true)});
    const Value object(std::static_pointer_cast<platform::core::Object>(gate));
    const auto other = utils::ImageUtil::autoSprite("assets/objects/block/left.gif");
    ASSERT_NE(other, nullptr);
    FieldAccess::set(object, "sprite", Value(std::static_pointer_cast<platform::core::Object>(other)));
    EXPECT_EQ(gate->sprite, other);
    const auto grid = gate->grid;
    FieldAccess::set(object, "grid", FieldAccess::get(object, "grid"));
    EXPECT_EQ(gate->grid, grid);
    struct Refusal {
        const char* field;
        Value value;
        const char* error;
    };
    for (const Refusal& r : {
             Refusal{"sprite", Value(),
                     "Cannot set modules.interactive.Gate.sprite to null: it takes an instance of render.ExtSprite, never null"},
             Refusal{"grid", Value("cell"),
                     "Cannot set modules.interactive.Gate.grid to the String \"cell\": it takes an instance of "
                     "modules.base.GridModule, never null"},
             Refusal{"defaultShown", Value(1),
                     "Cannot set modules.interactive.Gate.defaultShown to the Int 1: it takes a Bool"},
         }) {
        try {
            FieldAccess::set(object, r.field, r.value);
            ADD_FAILURE() << r.field << " took it";
        } catch (const platform::core::Error& e) {
            EXPECT_STREQ(e.what(), r.error);
        }
    }
    EXPECT_EQ(gate->sprite, other);
    EXPECT_EQ(gate->grid, grid);
}

TEST_F(LevelObjectWritesTest, TheRoomsNameAndTheWorldMapScreensPartsAreWritable) {
    auto node = std::make_shared<scenes::MapNode>("cellar");
    FieldAccess::set(Value(node), "name", Value("vault"));
    EXPECT_EQ(node->name, "vault");
    EXPECT_THROW(FieldAccess::set(Value(node), "name", Value(3)), platform::core::Error);
    EXPECT_THROW(FieldAccess::set(Value(node), "name", Value()), platform::core::Error);
    EXPECT_EQ(node->name, "vault");

    const Value screen(std::make_shared<scenes::MapMenu>());
    for (const char* field : {"previewEnt", "warpButton", "warpLock", "mapIndex", "areaName", "areaNameShadow",
                              "connection", "activeMapImg", "selectionButtons", "selection", "warp", "warpShadow"}) {
        SCOPED_TRACE(field);
        const Value held = FieldAccess::get(screen, field);
        if (!held.isNull()) {
            EXPECT_NO_THROW(FieldAccess::set(screen, field, held));
        }
        try {
            FieldAccess::set(screen, field, Value(std::make_shared<writetest::Stranger>()));
            ADD_FAILURE() << "took an object of another type";
        } catch (const platform::core::Error& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("scenes.MapMenu.") + field), std::string::npos) << e.what();
        }
    }
}

}  // namespace
