// Writes by name to the level objects, the rooms and the world-map screen: every field and every
// static that is not a fixed value can be written, a value of another type is refused with an
// error naming the class and the member, the members that may be absent take null (a list reads
// as empty then), and the parts an object relies on are never set to null.

#include "game/modules/interactive/ObjectFixture.hpp"

#include <set>
#include <string>
#include <vector>

#include "game/modules/interactive/Gate.hpp"
#include "game/modules/interactive/GateButton.hpp"
#include "game/modules/interactive/Laser.hpp"
#include "game/modules/interactive/Scroll.hpp"
#include "game/modules/interactive/WeaponSlotModule.hpp"
#include "game/modules/levelBridges/Door.hpp"
#include "game/modules/levelBridges/WarpZone.hpp"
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
    // Declares Stranger to the class system so it can be created as a Value and named in error
    // texts.
    PM_CLASS(Stranger)
};

}  // namespace writetest

// "test.writes.Stranger" is the exact name that the expected error texts below quote.
PM_REGISTER_CLASS(writetest::Stranger, "test.writes.Stranger", platform::core::Object) {}

namespace {

using platform::core::ClassInfo;
using platform::core::FieldAccess;
using platform::core::MemberInfo;
using platform::core::Value;

// A registered class name with the arguments ClassRegistry::create builds it from.
struct WritableClass {
    const char* name;
    std::vector<Value> args;
};

/// The members a level-object class adds to `modules.Module`, with their owner class (the class
/// itself, then its level-object bases).
std::vector<std::pair<const ClassInfo*, const MemberInfo*>> ownWritableMembers(const ClassInfo& cls) {
    // Members are gathered from the class up its base chain, stopping before modules.Module, so
    // Module's own members and those above it are never listed. Members of kind Method are left
    // out. Each pair keeps the declaring class, which forms the "Owner.member" name in error
    // texts.
    const ClassInfo* module = platform::core::ClassRegistry::findClass("modules.Module");
    std::vector<std::pair<const ClassInfo*, const MemberInfo*>> out;
    for (const ClassInfo* c = &cls; c && c != module; c = c->base())
        for (const MemberInfo* m : c->ownMembers())
            if (m->kind != MemberInfo::Kind::Method) out.emplace_back(c, m);
    return out;
}

// Events are told apart by the class name of the instance that a member holds.
bool isEvent(const Value& v) {
    return v.isInstance() && v.asInstance()->classInfo().name() == "platform.core.EventValue";
}

/// Every level-object class, with constructor arguments that build it.
std::vector<WritableClass> levelObjectClasses() {
    // These are ready-made argument values: a direction, the hook weapon, and an ArtefactInfo
    // named "Lamp" with null parts. ChestItemModule takes the ArtefactInfo together with a null.
    const Value left = platform::core::ValueConvert<utils::structs::Direction>::to(utils::structs::Direction::Left);
    const Value hook = platform::core::ValueConvert<modules::structs::PlayerWeapon>::to(modules::structs::PlayerWeapon::Hook);
    const Value lamp(std::static_pointer_cast<platform::core::Object>(
        std::make_shared<scenes::ArtefactInfo>("Lamp", nullptr, nullptr)));
    // Each entry's arguments must match the constructor: Gate takes a direction and a Bool,
    // HookTarget and Inversor take a Bool, and the crates take nothing.
    return {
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
}

class LevelObjectWritesTest : public objecttest::ObjectTest {};

TEST_F(LevelObjectWritesTest, EveryFieldIsWritableAndAValueOfAnotherTypeOrAMisplacedNullIsRefusedNamingClassAndField) {
    const std::vector<WritableClass> classes = levelObjectClasses();
    // An instance of Stranger, which no member's type accepts, serves as the value of another
    // type.
    const Value stranger(std::make_shared<writetest::Stranger>());
    // The members that may be absent: a picture an object may lack, the voices of a character
    // without any, and the condition lists (an absent list passes). Null is taken, and a list
    // reads as empty then.
    std::set<std::string> nullable = {
        "modules.levelBridges.Door.frame",          "modules.interactive.Scroll.icon",
        "modules.interactive.ArtefactSlot.inactive", "modules.interactive.ArtefactSlot.activation",
        "modules.interactive.ArtefactSlot.activated", "modules.interactive.NPC.voices",
        "modules.interactive.NPC.condition",        "modules.interactive.NPC.iconCondition",
        "modules.interactive.Scroll.conditions",    "modules.interactive.ScriptedInteractor.conditions",
    };
    // Filled with each nullable name actually met, so a name in nullable that matches no member
    // fails the final check.
    std::set<std::string> nullableSeen;
    for (const WritableClass& c : classes) {
        const ClassInfo* cls = platform::core::ClassRegistry::findClass(c.name);
        ASSERT_NE(cls, nullptr) << c.name;
        const auto members = ownWritableMembers(*cls);
        for (const auto& [owner, member] : members) {
            // where is the declaring class plus the member name, the form the errors must quote.
            const std::string where = owner->name() + "." + member->name;
            SCOPED_TRACE(std::string(c.name) + ": " + where);
            // A fresh object for each member, so no write disturbs the next.
            const Value object(platform::core::ClassRegistry::create(c.name, c.args));
            const Value before = FieldAccess::get(object, member->name);
            if (isEvent(before)) continue;   // events are reached by name, never replaced
            // Every member that is not an event must have a setter.
            ASSERT_TRUE(static_cast<bool>(member->set)) << where << " cannot be written by name";
            // What it holds can be written back.
            if (!before.isNull()) {
                EXPECT_NO_THROW(FieldAccess::set(object, member->name, before));
                EXPECT_EQ(FieldAccess::get(object, member->name).toText(), before.toText());
            }
            // Writing a Stranger must throw, and the message must contain where.
            try {
                FieldAccess::set(object, member->name, stranger);
                ADD_FAILURE() << where << " took an object of another type";
            } catch (const platform::core::Error& e) {
                EXPECT_NE(std::string(e.what()).find(where), std::string::npos) << e.what();
            }
            EXPECT_EQ(FieldAccess::get(object, member->name).toText(), before.toText()) << "a refused write changes nothing";

            // Null: taken by the members that may be absent; any other member takes it or refuses
            // it with an error that names it.
            const Value blank(platform::core::ClassRegistry::create(c.name, c.args));
            const bool mayBeAbsent = nullable.contains(where);
            if (mayBeAbsent) nullableSeen.insert(where);
            // A nullable member must take null and then read null or an empty list. A member that
            // refuses null must not be nullable, and its message must start with "Cannot set " and
            // where. A non-nullable member that takes null also passes.
            try {
                FieldAccess::set(blank, member->name, Value());
                if (mayBeAbsent) {
                    const Value after = FieldAccess::get(blank, member->name);
                    const auto items = platform::core::listItems(after);
                    EXPECT_TRUE(after.isNull() || (items && items->items.empty())) << after.toText();
                }
            } catch (const platform::core::Error& e) {
                EXPECT_FALSE(mayBeAbsent) << e.what();
                EXPECT_TRUE(std::string(e.what()).starts_with("Cannot set " + where)) << e.what();
            }
        }
    }
    EXPECT_EQ(nullableSeen, nullable) << "every member that may be absent is among the members written";
}

TEST_F(LevelObjectWritesTest, StaticsAreWritableAndRefuseAValueOfAnotherTypeAsAFieldDoes) {
    // Fixed values, and the combined state of the buttons that is computed on every read.
    const std::set<std::string> readOnly = {"modules.interactive.ArtefactSlot.STEP_DELAY",
                                            "modules.interactive.InformationSign.SCROLL_SHOWN_Y",
                                            "modules.interactive.GateButton.state"};
    const Value stranger(std::make_shared<writetest::Stranger>());
    for (const WritableClass& c : levelObjectClasses()) {
        const ClassInfo* cls = platform::core::ClassRegistry::findClass(c.name);
        ASSERT_NE(cls, nullptr) << c.name;
        // Statics are reached through a Value that wraps the ClassInfo itself.
        const Value owner(cls);
        for (const std::string& name : cls->staticFieldNames()) {
            const std::string where = cls->name() + "." + name;
            SCOPED_TRACE(where);
            // Events are skipped as in the field test.
            const Value before = FieldAccess::get(owner, name);
            if (isEvent(before)) continue;
            if (readOnly.contains(where)) {
                EXPECT_THROW(FieldAccess::set(owner, name, before), platform::core::Error);
                continue;
            }
            // Every other static takes back its own value and reads the same text.
            EXPECT_NO_THROW(FieldAccess::set(owner, name, before));
            EXPECT_EQ(FieldAccess::get(owner, name).toText(), before.toText());
            try {
                FieldAccess::set(owner, name, stranger);
                ADD_FAILURE() << where << " took an object of another type";
            } catch (const platform::core::Error& e) {
                // The prefix pins the whole form of the message, up to the description of the type
                // the static takes.
                EXPECT_TRUE(std::string(e.what()).starts_with("Cannot set " + where + " to an instance of test.writes.Stranger: it takes "))
                    << e.what();
            }
            EXPECT_EQ(FieldAccess::get(owner, name).toText(), before.toText()) << "a refused write changes nothing";
        }
    }
}

TEST_F(LevelObjectWritesTest, StaticsTakeValuesOfTheirTypeOnlyAndAListTakesNullAsEmpty) {
    using modules::interactive::GateButton;
    using modules::interactive::Scroll;
    using modules::interactive::WeaponSlotModule;
    using modules::levelBridges::Door;
    using modules::levelBridges::WarpZone;
    // A real Gate and a real Laser give list items of the right and the wrong class for the typed
    // lists below.
    const auto left = platform::core::ValueConvert<utils::structs::Direction>::to(utils::structs::Direction::Left);
    const auto gate = make<modules::interactive::Gate>(3, 4, {left, Value(true)});
    const auto laser = make<modules::interactive::Laser>(6, 4, {left});
    const Value gateValue(std::static_pointer_cast<platform::core::Object>(gate));
    const Value laserValue(std::static_pointer_cast<platform::core::Object>(laser));
    // Put back afterwards: the statics outlive the test.
    const auto takenSlot = WeaponSlotModule::takenSlot;
    const auto takenSlotMap = WeaponSlotModule::takenSlotMap;
    const auto warpLog = WarpZone::warpLog;
    struct Write {
        const char* owner;
        const char* name;
        Value value;
        const char* reads;  // as text; null when the write is refused
        const char* error = nullptr;
    };
    // A write with no error must be taken and then read reads, or the value's own text when reads
    // is null. A write with an error must throw exactly that text and leave the static as it was.
    // Null on buttons and on warpLog reads "[]" because a list takes null as empty.
    const Write writes[] = {
        {"modules.interactive.Gate", "basicInit", Value(true), "true"},
        {"modules.interactive.Gate", "basicInit", Value(1), nullptr,
         "Cannot set modules.interactive.Gate.basicInit to the Int 1: it takes a Bool"},
        {"modules.interactive.Gate", "basicInit", Value(), nullptr,
         "Cannot set modules.interactive.Gate.basicInit to null: it takes a Bool"},
        {"modules.interactive.GateButton", "gates", Value::array({gateValue}), nullptr},
        {"modules.interactive.GateButton", "gates", Value::array({laserValue}), nullptr,
         "Cannot set modules.interactive.GateButton.gates to a value of kind Array: it takes a list of which each item is an "
         "instance of modules.interactive.Gate"},
        {"modules.interactive.GateButton", "buttons", Value(), "[]"},
        {"modules.interactive.WeaponSlotModule", "takenSlot", Value(7), "7"},
        {"modules.interactive.WeaponSlotModule", "takenSlot", Value("7"), nullptr,
         "Cannot set modules.interactive.WeaponSlotModule.takenSlot to the String \"7\": it takes an Int"},
        {"modules.interactive.WeaponSlotModule", "takenSlotMap", Value("loft"), "loft"},
        {"modules.interactive.WeaponSlotModule", "takenSlotMap", Value(3), nullptr,
         "Cannot set modules.interactive.WeaponSlotModule.takenSlotMap to the Int 3: it takes a String"},
        {"modules.interactive.Scroll", "showHints", Value(false), "false"},
        {"modules.interactive.Scroll", "showHints", Value("no"), nullptr,
         "Cannot set modules.interactive.Scroll.showHints to the String \"no\": it takes a Bool"},
        {"modules.levelBridges.WarpZone", "warpLog", Value::array({Value(4), Value(9)}), "[4,9]"},
        {"modules.levelBridges.WarpZone", "warpLog", Value(), "[]"},
        {"modules.levelBridges.Door", "lasers", Value::array({laserValue}), nullptr},
        {"modules.levelBridges.Door", "lasers", Value::array({gateValue}), nullptr,
         "Cannot set modules.levelBridges.Door.lasers to a value of kind Array: it takes a list of which each item is an "
         "instance of modules.interactive.Laser"},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(std::string(w.owner) + "." + w.name + " = " + w.value.toText());
        const Value owner(platform::core::ClassRegistry::findClass(w.owner));
        if (w.error) {
            // Read before the write so the refused write can be shown to change nothing.
            const std::string before = FieldAccess::get(owner, w.name).toText();
            try {
                FieldAccess::set(owner, w.name, w.value);
                ADD_FAILURE() << "taken";
            } catch (const platform::core::Error& e) {
                EXPECT_STREQ(e.what(), w.error);
            }
            EXPECT_EQ(FieldAccess::get(owner, w.name).toText(), before);
            continue;
        }
        // Taken writes are not wrapped in a try, so an unexpected refusal fails the test through
        // its exception.
        FieldAccess::set(owner, w.name, w.value);
        EXPECT_EQ(FieldAccess::get(owner, w.name).toText(), w.reads ? std::string(w.reads) : w.value.toText());
    }
    // The typed statics hold what was written. gates keeps weak references, so its item is locked
    // to compare it; lasers holds the laser itself.
    EXPECT_TRUE(modules::interactive::Gate::basicInit);
    ASSERT_EQ(GateButton::gates.size(), 1u);
    EXPECT_EQ(GateButton::gates.front().lock(), gate);
    EXPECT_FALSE(Scroll::showHints);
    ASSERT_EQ(Door::lasers.size(), 1u);
    EXPECT_EQ(Door::lasers.front(), laser);
    // Door::lasers and Scroll::showHints are reset by hand and the three saved statics restored,
    // since statics outlive the test.
    Door::lasers.clear();
    Scroll::showHints = true;
    WeaponSlotModule::takenSlot = takenSlot;
    WeaponSlotModule::takenSlotMap = takenSlotMap;
    WarpZone::warpLog = warpLog;
}

TEST_F(LevelObjectWritesTest, APartOfABuiltObjectTakesAnotherOfItsClassButNeverNull) {
    // A built Gate provides the parts under test: its sprite and its grid.
    const auto gate = make<modules::interactive::Gate>(
        3, 4, {platform::core::ValueConvert<utils::structs::Direction>::to(utils::structs::Direction::Left), Value(true)});
    const Value object(std::static_pointer_cast<platform::core::Object>(gate));
    const auto other = utils::ImageUtil::autoSprite("assets/objects/block/left.gif");
    ASSERT_NE(other, nullptr);
    // Another ExtSprite is taken as the sprite.
    FieldAccess::set(object, "sprite", Value(std::static_pointer_cast<platform::core::Object>(other)));
    EXPECT_EQ(gate->sprite, other);
    const auto grid = gate->grid;
    // Writing the grid's own value back leaves the same grid in place.
    FieldAccess::set(object, "grid", FieldAccess::get(object, "grid"));
    EXPECT_EQ(gate->grid, grid);
    struct Refusal {
        const char* field;
        Value value;
        const char* error;
    };
    // Null, a string and an Int are refused with exact messages. The parts' messages end in "never
    // null"; the Bool field's message does not.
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
    // After the refusals, the sprite is still the one written above and the grid is unchanged.
    EXPECT_EQ(gate->sprite, other);
    EXPECT_EQ(gate->grid, grid);
}

TEST_F(LevelObjectWritesTest, TheRoomsNameAndTheWorldMapScreensPartsAreWritable) {
    // A MapNode's name takes a string only. An Int and null are refused, and the name stays
    // "vault".
    auto node = std::make_shared<scenes::MapNode>("cellar");
    FieldAccess::set(Value(node), "name", Value("vault"));
    EXPECT_EQ(node->name, "vault");
    EXPECT_THROW(FieldAccess::set(Value(node), "name", Value(3)), platform::core::Error);
    EXPECT_THROW(FieldAccess::set(Value(node), "name", Value()), platform::core::Error);
    EXPECT_EQ(node->name, "vault");

    // Each listed field of a fresh MapMenu takes back its own value when that is not null. Each
    // refuses a Stranger with a message naming "scenes.MapMenu." and the field.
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
