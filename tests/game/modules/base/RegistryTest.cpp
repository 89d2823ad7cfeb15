/*
 * Tests the class registry: grid-physics components are found by their dotted names, created on an
 * entity from their class info, and expose fields and methods by name through FieldAccess. The
 * same name lookup also reaches registered helper classes, static easing conversions on
 * MoveableModule, and save and load called through a Value wrapping a shared ByteBuffer. Each test
 * starts from a fresh entity made by the world fixture.
 */
#include <gtest/gtest.h>

#include "WorldFixture.hpp"
#include "game/modules/base/MoveableModule.hpp"
#include "platform/core/ByteBuffer.hpp"
#include "platform/core/ClassRegistry.hpp"
#include "platform/core/FieldAccess.hpp"

using platform::core::ClassRegistry;
using platform::core::FieldAccess;
using platform::core::Value;

namespace {

// Needs nothing beyond the world fixture's entities.
class RegistryTest : public worldtest::WorldTest {};

/// Object configuration, level scripts and save records name the components by their full names;
/// scripts reach their members by name.
TEST_F(RegistryTest, ComponentsByNameWithTheirMembers) {
    struct Case {
        const char* name;
        std::vector<const char*> members;
    };
    const std::vector<Case> cases = {
        {"modules.base.GridModule",
         {"gridX", "gridY", "_gridEvent", "relGridX", "relGridY", "rawGridX", "rawGridY", "types", "autoPos",
          "useGlobalSave", "setGrid", "setPos", "setX", "setY", "set_gridX", "set_rawGridY", "hasType", "postload"}},
        {"modules.base.SolidModule",
         {"grid", "_solidX", "_solidY", "_solidApplied", "types", "_isActive", "solid", "temporarySolid", "solidify",
          "desolidify", "eventDesolidify", "resolidify", "get_solid", "set_solid", "tmpSolid", "tmpUnsolid",
          "tmpIsSolid", "tmpIsSolidList"}},
        {"modules.base.ComplexSolidModule",
         {"solid", "applied", "applyX", "applyY", "names", "add", "enable", "disable", "solidify", "desolidify"}},
        {"modules.base.GravityModule",
         {"grid", "movement", "canStayOn", "canWalkOnFilters", "reverseGravity", "set_reverseGravity",
          "gravityVector", "falling", "fallingDistance", "antiGravity", "checkFalling", "canWalkOn", "checkCanWalkOn",
          "isObjectAtSameGravity"}},
        {"modules.base.MoveableModule",
         {"_motion", "_motionSpeed", "_startX", "_startY", "_startGridX", "_startGridY", "_targetX", "_targetY",
          "triggered", "grid", "speed", "moving", "simMoving", "locked", "canMoveToFilters", "canStandInsideFilters",
          "canPassTroughTypes", "cantStayInsideTypes", "lastTriggerX", "lastTriggerY", "move", "simMovement",
          "simPosition", "finishMoving", "stop", "reverse", "canMoveTo", "canStandIn", "checkCanMoveTo",
          "checkCanStadIn", "movementComplete", "updatePos", "trigger", "deTrigger"}},
        {"modules.base.PushableModule",
         {"pushableBy", "grid", "movement", "grav", "solid", "canBePushed", "updateStackFall", "save", "load"}},
        {"modules.base.InteractionModule", {"usable", "altUsable", "use", "altUse", "priority", "active"}},
    };
    // Each component is requested through its class info rather than the template, and looking it
    // up by name must return that same object.
    for (const Case& c : cases) {
        auto e = makeEntity();
        const platform::core::ClassInfo* cls = ClassRegistry::findClass(c.name);
        ASSERT_NE(cls, nullptr) << c.name;
        auto module = e->request(*cls);
        EXPECT_EQ(module->get_name(), c.name);
        EXPECT_EQ(e->getFast(c.name), module);
        // The component is wrapped as a Value of the base Object type, so FieldAccess resolves
        // members by the object's runtime class.
        const Value v(std::static_pointer_cast<platform::core::Object>(module));
        // The member lists mix fields, methods, and get_/set_ accessors, and each one must resolve
        // by name.
        for (const char* member : c.members) EXPECT_TRUE(FieldAccess::has(v, member)) << c.name << "." << member;
    }
    // These two are registered classes that are not requested as components.
    for (const char* name : {"modules.base.TemporarySolidType", "modules.base.SolidFigure"})
        EXPECT_NE(ClassRegistry::findClass(name), nullptr) << name;
    // The constructor takes positional arguments; the third ends up in y, and applied starts out
    // false.
    auto temporary = ClassRegistry::create("modules.base.TemporarySolidType",
                                           std::vector<Value>{Value("laser_block"), Value(2), Value(3)});
    EXPECT_EQ(FieldAccess::get(*temporary, "type").asText(), "laser_block");
    EXPECT_EQ(FieldAccess::get(*temporary, "y").toInt(), 3);
    EXPECT_FALSE(FieldAccess::get(*temporary, "applied").toBool());
}

// The static conversions are called on a Value that holds the class, not an instance.
TEST_F(RegistryTest, EasingCodesByName) {
    const auto* cls = ClassRegistry::findClass("modules.base.MoveableModule");
    ASSERT_NE(cls, nullptr);
    const Value type(cls);
    const Value ease = FieldAccess::call(type, "intToEase", std::vector<Value>{Value(17)});
    ASSERT_TRUE(ease.isFunction());
    EXPECT_EQ(ease.asFunction()->name(), "bounceOut");
    EXPECT_EQ(FieldAccess::call(type, "easeToInt", std::vector<Value>{ease}).toInt(), 17);
    EXPECT_TRUE(FieldAccess::call(type, "intToEase", std::vector<Value>{Value(0)}).isNull());
}

TEST_F(RegistryTest, SaveAndLoadByName) {
    auto e = makeEntity();
    auto grid = e->request<modules::base::GridModule>();
    // Goes through the named save call with a shared buffer, so the buffer survives the call.
    grid->setPos(4, 2);
    const Value v(std::static_pointer_cast<platform::core::Object>(grid));
    auto buffer = std::make_shared<platform::core::ByteBuffer>();
    FieldAccess::call(v, "save", std::vector<Value>{Value(buffer)});
    // Resets the position, so the later 4 can only have come from the load.
    grid->setPos(0, 0);
    buffer->setPosition(0);
    FieldAccess::call(v, "load", std::vector<Value>{Value(buffer)});
    EXPECT_EQ(grid->rawGridX, 4);
    // A load given an integer instead of a buffer raises Error.
    EXPECT_THROW(FieldAccess::call(v, "load", std::vector<Value>{Value(1)}), platform::core::Error);
}

}  // namespace
