// Objects described in configuration files: a class name and a JSON list of constructor
// arguments, where "@" + enum name + "." + value name stands for an enum value.
#include <gtest/gtest.h>

#include "platform/core/ClassBuilder.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/formats/RelaxedJson.hpp"

using namespace platform::core;
using platform::formats::RelaxedJson;

namespace configured {

// Registered below with its value names in declaration order; they are the names used after the
// last dot in "@" arguments.
enum class Side { Left, Right, Up, Down };

class Door : public Object {
    PM_CLASS(Door)
public:
    // There is no default constructor, so creating by name goes through the registered constructor
    // and its defaults.
    Door(std::string target, Side side, double delay) : target(std::move(target)), side(side), delay(delay) {}
    std::string target;
    Side side = Side::Left;
    double delay = 0;
    int setterCalls = 0;
    int lockedCount = 0;

    bool get_locked() const { return lockedCount > 0; }
    // Counts calls so a test can see that setting the property goes through this setter.
    bool set_locked(bool v) {
        ++setterCalls;
        lockedCount = v ? 1 : 0;
        return v;
    }
};

// The enum name is what lies between the "@" and the last ".".
Value resolveArgument(const Value& v) {
    // Anything but text starting with "@" passes through unchanged, as does an "@" text with no
    // dot.
    if (!v.isText() || v.asText().empty() || v.asText()[0] != '@') return v;
    const std::string& text = v.asText();
    const auto dot = text.rfind('.');
    if (dot == std::string::npos) return v;
    // For "@test.configured.Side.Right" the last dot splits off "Right" and the part after the "@"
    // gives the enum name "test.configured.Side".
    const EnumInfo* e = ClassRegistry::findEnum(std::string_view(text).substr(1, dot - 1));
    // The full argument text is kept in the message.
    if (!e) throw Error("Can't find enum: " + text);
    return e->make(std::string_view(text).substr(dot + 1));
}

}  // namespace configured

PM_ENUM(configured::Side)
PM_REGISTER_ENUM(configured::Side, "test.configured.Side", "Left", "Right", "Up", "Down")

PM_REGISTER_CLASS(configured::Door, "test.configured.Door", Object) {
    // Each argument falls back to its default when it is missing: an empty list gives "none", Up
    // and 0.75.
    c.constructor([](const Arguments& a) {
        return std::make_shared<configured::Door>(a.get<std::string>(0, "none"),
                                                  a.get<configured::Side>(1, configured::Side::Up),
                                                  a.get<double>(2, 0.75));
    });
    c.field("target", &configured::Door::target);
    c.field("side", &configured::Door::side);
    c.property("locked", &configured::Door::get_locked, &configured::Door::set_locked);
}

TEST(CreateFromJson, ClassByNameWithAnEnumArgumentAndDefaults) {
    struct Case {
        const char* json;
        const char* target;
        configured::Side side;
        double delay;
    };
    // RelaxedJson accepts unquoted keys and single-quoted strings, as the second case shows.
    const Case cases[] = {
        {R"({module: "test.configured.Door", args: ["room2", "@test.configured.Side.Right", 1.5]})", "room2",
         configured::Side::Right, 1.5},
        {R"({module: "test.configured.Door", args: ['cave', '@test.configured.Side.Down']})", "cave",
         configured::Side::Down, 0.75},
        {R"({module: "test.configured.Door", args: []})", "none", configured::Side::Up, 0.75},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        Value entry = RelaxedJson::parse(c.json);
        std::vector<Value> args;
        // The "@" texts are turned into enum values before create, which only receives the
        // finished Values.
        for (const Value& a : entry.get("args").asArray()->items) args.push_back(configured::resolveArgument(a));
        auto door = std::dynamic_pointer_cast<configured::Door>(
            ClassRegistry::create(entry.get("module").asText(), args));
        ASSERT_NE(door, nullptr);
        EXPECT_EQ(door->target, c.target);
        EXPECT_EQ(door->side, c.side);
        EXPECT_DOUBLE_EQ(door->delay, c.delay);
    }
}

TEST(CreateFromJson, UnknownEnumIsReported) {
    Value entry = RelaxedJson::parse(R"(["@test.configured.Nothing.Left"])");
    EXPECT_THROW(configured::resolveArgument(entry[0]), Error);
}

TEST(CreateFromJson, PropertyIsSetThroughItsSetter) {
    // With no arguments the constructor defaults apply, so side is Up, which reads back below as
    // its registered name.
    Value door(ClassRegistry::create("test.configured.Door"));
    // Parsing a one-element list and taking its first item yields a boolean Value to set.
    FieldAccess::set(door, "locked", RelaxedJson::parse("[true]")[0]);
    auto& d = *door.as<configured::Door>();
    EXPECT_EQ(d.setterCalls, 1);
    EXPECT_EQ(d.lockedCount, 1);
    EXPECT_EQ(FieldAccess::get(door, "locked"), Value(true));
    EXPECT_EQ(FieldAccess::get(door, "side").toText(), "Up");
}
