/*
 * Checks that IntPoint and Direction are reachable through the platform's reflection. An IntPoint
 * is built by its registered class name, with absent or null coordinates defaulting to 0. Its
 * fields are read and written by name through a Value that shares the object. Direction is looked
 * up as a registered enum with constructors in index order and one shared value per constructor;
 * it converts both ways with ValueConvert, and its text carries the enum name. Unknown constructor
 * names, and arguments to a constructor, throw Error.
 */
#include <gtest/gtest.h>

#include "game/utils/struct/Direction.hpp"
#include "game/utils/struct/IntPoint.hpp"
#include "platform/core/ClassRegistry.hpp"
#include "platform/core/EnumInfo.hpp"
#include "platform/core/FieldAccess.hpp"

using namespace platform::core;
using utils::structs::Direction;
using utils::structs::IntPoint;

namespace {

std::shared_ptr<IntPoint> pointByName(std::vector<Value> args) {
    // dynamic_pointer_cast gives null when the created object is no IntPoint, which the ASSERT_NE
    // below catches.
    return std::dynamic_pointer_cast<IntPoint>(ClassRegistry::create("utils.struct.IntPoint", args));
}

TEST(IntPoint, CreatedByNameWithMissingOrNullCoordinatesAtZero) {
    struct Case {
        std::vector<Value> args;
        int x, y;
    };
    // Coordinates fill from the front: a missing trailing one and a null Value() both become 0.
    const std::vector<Case> cases = {
        {{}, 0, 0},
        {{Value(5)}, 5, 0},
        {{Value(-3), Value(7)}, -3, 7},
        {{Value(), Value(4)}, 0, 4},
    };
    for (const auto& c : cases) {
        auto p = pointByName(c.args);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->x, c.x);
        EXPECT_EQ(p->y, c.y);
    }
}

TEST(IntPoint, FieldsAreReachableByName) {
    auto p = std::make_shared<IntPoint>(1, 2);
    // The Value holds the same shared object, so the write by name shows in p.
    const Value v(p);
    FieldAccess::set(v, "x", Value(-9));
    EXPECT_EQ(p->x, -9);
    EXPECT_EQ(FieldAccess::get(v, "y").asInt(), 2);
    EXPECT_EQ(FieldAccess::fields(v), (std::vector<std::string>{"x", "y"}));
}

TEST(Direction, ValuesByNameInIndexOrder) {
    const EnumInfo* e = ClassRegistry::findEnum("utils.struct.Direction");
    ASSERT_NE(e, nullptr);
    // The lookup by name and EnumTraits give one and the same EnumInfo, so they are compared by
    // address.
    ASSERT_EQ(e, &EnumTraits<Direction>::info());
    const std::vector<std::string> names = {"Left", "Right", "Up", "Down"};
    ASSERT_EQ(e->constructors().size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(e->constructors()[i].name, names[i]);

    const Value up = e->make("Up");
    // Index 2 follows the constructor order Left, Right, Up, Down.
    EXPECT_EQ(up.asEnum()->index, 2);
    // One shared value per direction: two look-ups give the identical object.
    EXPECT_EQ(e->make("Up").asEnum().get(), up.asEnum().get());
    EXPECT_EQ(ValueConvert<Direction>::from(up), Direction::Up);
    EXPECT_EQ(ValueConvert<Direction>::to(Direction::Up).asEnum().get(), up.asEnum().get());
}

// Every conversion to text names the enum (traces, a script's trace of a door's direction);
// other enums keep the bare constructor name.
TEST(Direction, TextNamesTheEnum) {
    EXPECT_EQ(utils::structs::toText(Direction::Down), "Direction.Down");
    EXPECT_EQ(ValueConvert<Direction>::to(Direction::Down).toText(), "Direction.Down");
    EXPECT_EQ(Value::array({ValueConvert<Direction>::to(Direction::Left)}).toText(), "[Direction.Left]");
    // InventoryItem serves here only as a second registered enum for the contrast.
    const EnumInfo* other = platform::core::ClassRegistry::findEnum("utils.struct.InventoryItem");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->make("TKey").toText(), "TKey");
}

TEST(Direction, UnknownNameOrArgumentsAreRefused) {
    const EnumInfo& e = EnumTraits<Direction>::info();
    // Both a name that is no constructor and arguments given to Up, which takes none, are refused
    // with Error.
    EXPECT_THROW(e.make("Diagonal"), Error);
    EXPECT_THROW(e.make("Up", {Value(1)}), Error);
}

}  // namespace
