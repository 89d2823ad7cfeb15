/*
 * Declares two sample classes and an enum, registers them under dotted names, and checks
 * ClassRegistry and FieldAccess against them. Shape registers two fields and two methods. Box adds
 * a constructor reading positional arguments with defaults, two fields, a getter/setter property,
 * a method, and a "label" method that Shape also uses as a field name. Tests cover creation by
 * name, creation without the constructor, unknown names, base-first field order, and get, set and
 * call by name, including bound method values.
 */
#include <gtest/gtest.h>

#include "platform/core/ClassBuilder.hpp"
#include "platform/core/DynamicObject.hpp"
#include "platform/core/FieldAccess.hpp"

using namespace platform::core;

namespace sample {

// The enumerator order matches the names given at registration.
enum class Facing { Left, Right, Up, Down };

class Shape : public Object {
    PM_CLASS(Shape)
public:
    int sides = 0;
    std::string label = "shape";
    // Virtual, so a call through Shape's registration reaches Box's override.
    virtual std::string describe() const { return "shape " + label; }
    int area() const { return sides * 10; }
};

class Box : public Shape {
    PM_CLASS(Box)
public:
    // createEmpty yields a Box with the member defaults, width -1 and constructed false, which
    // shows this full constructor was not run.
    explicit Box(NoInit) {}
    Box(int w, Facing f, double scale) : width(w), facing(f), scale(scale) { constructed = true; }
    int width = -1;
    Facing facing = Facing::Left;
    double scale = 0.5;
    bool constructed = false;
    // Counts setter calls so the test can prove that property writes go through set_doubled.
    int setterCalls = 0;
    int get_doubled() const { return width * 2; }
    // Stores half the value (40 gives width 20) and returns the value passed in.
    int set_doubled(int v) {
        ++setterCalls;
        width = v / 2;
        return v;
    }
    std::string describe() const override { return "box " + std::to_string(width); }
    void grow(int by) { width += by; }
};

}  // namespace sample

PM_ENUM(sample::Facing)
PM_REGISTER_ENUM(sample::Facing, "test.sample.Facing", "Left", "Right", "Up", "Down")

PM_REGISTER_CLASS(sample::Shape, "test.sample.Shape", Object) {
    c.field("sides", &sample::Shape::sides);
    c.field("label", &sample::Shape::label);
    c.method("area", &sample::Shape::area);
    // The lambda calls the virtual describe, so on a Box it returns "box " plus the width.
    c.method("describe", [](sample::Shape& s, const Arguments&) -> Value { return s.describe(); });
}

PM_REGISTER_CLASS(sample::Box, "test.sample.Box", sample::Shape) {
    // a.get<T>(index, default) falls back to the default for a missing position: width 1, Up,
    // scale 2.0.
    c.constructor([](const Arguments& a) {
        return std::make_shared<sample::Box>(a.get<int>(0, 1), a.get<sample::Facing>(1, sample::Facing::Up),
                                             a.get<double>(2, 2.0));
    });
    c.field("width", &sample::Box::width);
    c.field("facing", &sample::Box::facing);
    c.property("doubled", &sample::Box::get_doubled, &sample::Box::set_doubled);
    c.method("grow", &sample::Box::grow);
    // Registered under the name of Shape's "label" field, and a by-name call on a Box returns this
    // text.
    c.method("label", [](sample::Box&, const Arguments&) -> Value { return "own label"; });
}

// Only two arguments are passed, so scale takes the constructor's default 2.0. The enum value
// comes from EnumInfo::make by name.
TEST(ClassRegistry, CreatesByNameWithPositionalArgumentsAndDefaults) {
    const EnumInfo* facing = ClassRegistry::findEnum("test.sample.Facing");
    ASSERT_NE(facing, nullptr);
    const Value args[] = {Value(7), facing->make("Right")};
    auto box = std::dynamic_pointer_cast<sample::Box>(ClassRegistry::create("test.sample.Box", args));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->constructed);
    EXPECT_EQ(box->width, 7);
    EXPECT_EQ(box->facing, sample::Facing::Right);
    EXPECT_DOUBLE_EQ(box->scale, 2.0);  // default of the missing third argument
    EXPECT_EQ(&box->classInfo(), ClassRegistry::findClass("test.sample.Box"));
    EXPECT_TRUE(box->classInfo().isA(sample::Shape::staticClass()));
}

TEST(ClassRegistry, CreateEmptySkipsTheConstructor) {
    auto box = std::dynamic_pointer_cast<sample::Box>(ClassRegistry::createEmpty("test.sample.Box"));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->constructed);
    EXPECT_EQ(box->width, -1);
}

// The message is exactly "Class not found " plus the name, while findEnum answers an unknown name
// with nullptr instead of throwing.
TEST(ClassRegistry, UnknownClassIsAnError) {
    try {
        ClassRegistry::create("test.sample.Nothing");
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Class not found test.sample.Nothing");
    }
    EXPECT_EQ(ClassRegistry::findEnum("test.sample.Nothing"), nullptr);
}

// Shape's fields come before Box's, each in registration order, and the property "doubled" is not
// listed.
TEST(ClassRegistry, ListsFieldsBaseFirst) {
    std::vector<std::string> expected = {"sides", "label", "width", "facing"};
    EXPECT_EQ(sample::Box::staticClass().fieldNames(), expected);
}

TEST(FieldAccess, FieldsPropertiesAndMethodsByName) {
    Value box(std::make_shared<sample::Box>(3, sample::Facing::Down, 1.0));
    auto& b = *box.as<sample::Box>();

    EXPECT_EQ(FieldAccess::get(box, "width"), Value(3));
    FieldAccess::set(box, "width", Value(5));
    EXPECT_EQ(b.width, 5);

    // Properties go through their accessors.
    EXPECT_EQ(FieldAccess::get(box, "doubled"), Value(10));
    // Writing 40 calls the setter once, which sets width to 20.
    FieldAccess::set(box, "doubled", Value(40));
    EXPECT_EQ(b.setterCalls, 1);
    EXPECT_EQ(b.width, 20);
    // The getter is also callable by its own name and returns 20 * 2.
    EXPECT_EQ(FieldAccess::call(box, "get_doubled"), Value(40));

    // Inherited members, and a subclass answering its own name first.
    FieldAccess::set(box, "sides", Value(4));
    // area is sides * 10 = 40 once sides is 4.
    EXPECT_EQ(FieldAccess::call(box, "area"), Value(40));
    EXPECT_EQ(FieldAccess::call(box, "describe"), Value("box 20"));
    EXPECT_EQ(FieldAccess::call(box, "label"), Value("own label"));

    // Enums convert both ways.
    EXPECT_EQ(FieldAccess::get(box, "facing").toText(), "Down");

    // A method comes back as a bound callable; two bindings are the same callback.
    Value grow = FieldAccess::get(box, "grow");
    ASSERT_TRUE(grow.isFunction());
    (*grow.asFunction())(Value(2));
    EXPECT_EQ(b.width, 22);
    // Two separate gets of "grow" yield the same key, which equals the key of the member pointer
    // bound to this object.
    EXPECT_EQ(grow.asFunction()->key(), FieldAccess::get(box, "grow").asFunction()->key());
    EXPECT_EQ(grow.asFunction()->key(), CallbackKey::member(&b, &sample::Box::grow));

    // Reading an unknown name gives null, but writing one throws.
    EXPECT_TRUE(FieldAccess::get(box, "missing").isNull());
    EXPECT_THROW(FieldAccess::set(box, "missing", Value(1)), Error);
}

// An object from Value::object accepts a new field on set, and fields lists names in insertion
// order.
TEST(FieldAccess, AnonymousObjects) {
    Value o = Value::object({{"a", Value(1)}});
    FieldAccess::set(o, "b", Value("x"));
    EXPECT_EQ(FieldAccess::get(o, "b"), Value("x"));
    EXPECT_EQ(FieldAccess::fields(o), (std::vector<std::string>{"a", "b"}));
}
