// The members of the application shell, the world model and the graphics and text classes that
// data files and level scripts reach by name: each name read on a live object gives a value of
// the expected form (an event to listen on, the object's own list, a field's value, a method).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/Controls.hpp"
#include "game/LocaleImpl.hpp"
#include "game/MainTestSupport.hpp"
#include "game/modules/base/GravityModule.hpp"
#include "game/modules/base/GridModule.hpp"
#include "game/modules/base/InteractionModule.hpp"
#include "game/modules/base/MoveableModule.hpp"
#include "game/modules/base/SolidModule.hpp"
#include "game/modules/visuals/InteractionVisualModule.hpp"
#include "game/modules/visuals/TextModule.hpp"
#include "game/objects/GameMap.hpp"
#include "game/objects/ModularEntity.hpp"
#include "game/objects/Tile.hpp"
#include "game/render/AnimationPlayer.hpp"
#include "game/render/BlitText.hpp"
#include "game/render/ExtImage.hpp"
#include "platform/core/EventValue.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/core/Function.hpp"
#include "platform/core/ListValue.hpp"

using platform::core::EventValue;
using platform::core::FieldAccess;
using platform::core::ListValue;
using platform::core::Value;

namespace {

// The kinds of value a name is expected to read as; each kind has one check in hasForm and one
// word in formName, so a new kind needs a case in both switches.
enum class Form { Event, List, Function, Object, Array, Text, Bool, Null };

// Gives the word shown in the failure trace; the "?" after the switch is reached only for a value
// outside the listed kinds.
const char* formName(Form f) {
    switch (f) {
        case Form::Event: return "event";
        case Form::List: return "list";
        case Form::Function: return "function";
        case Form::Object: return "object";
        case Form::Array: return "array";
        case Form::Text: return "text";
        case Form::Bool: return "bool";
        case Form::Null: return "null";
    }
    return "?";
}

// Event and List are told apart by whether the value holds that wrapper type (as<> gives
// non-null); every other kind uses the value's own type test. A List is checked as a ListValue,
// while Array goes by isArray.
bool hasForm(const Value& v, Form f) {
    switch (f) {
        case Form::Event: return v.as<EventValue>() != nullptr;
        case Form::List: return v.as<ListValue>() != nullptr;
        case Form::Function: return v.isFunction();
        case Form::Object: return v.isObject();
        case Form::Array: return v.isArray();
        case Form::Text: return v.isText();
        case Form::Bool: return v.isBool();
        case Form::Null: return v.isNull();
    }
    return false;
}

// The fixture supplies the stage, the FakeWindow, the scratch directory and the captured console,
// and drops the Main in TearDown.
class MembersByNameTest : public main_test::MainFixture {};

TEST_F(MembersByNameTest, EveryNameIsReadOnALiveObject) {
    // Not attached, so addedToStage (first resize and init) never runs; only the members are read.
    Main& main = make(false);
    // shared_from_this needs the Main to be owned by a shared_ptr, which make gives through the
    // fixture's main.
    const Value mainValue(main.shared_from_this());
    // The statics are read through the class object rather than through the instance.
    const Value mainClass(&Main::staticClass());
    const Value controls(&Controls::staticClass());
    const Value locale(&LocaleImpl::staticClass());

    auto map = std::make_shared<objects::GameMap>();
    // The entity is built over the map made just above.
    auto entity = std::make_shared<objects::ModularEntity>(map);
    const Value grid(std::make_shared<modules::base::GridModule>());
    const Value solid(std::make_shared<modules::base::SolidModule>());
    const Value gravity(std::make_shared<modules::base::GravityModule>());
    const Value movement(std::make_shared<modules::base::MoveableModule>());
    const Value use(std::make_shared<modules::base::InteractionModule>());
    const Value prompt(std::make_shared<modules::visuals::InteractionVisualModule>());
    const Value textModule(std::make_shared<modules::visuals::TextModule>());

    // A region with no texture and an 8 x 8 rectangle is enough here, since nothing is drawn; the
    // two frames of 100 give the player an animation to hold.
    auto region = std::make_shared<platform::engine::TextureRegion>(nullptr, platform::display::Rect{0, 0, 8, 8});
    auto frames = std::make_shared<utils::ImageFrameArray>();
    frames->push_back(std::make_shared<utils::ImageFrame>(region, 100));
    frames->push_back(std::make_shared<utils::ImageFrame>(region, 100));
    const Value player(std::make_shared<render::AnimationPlayer>(frames));
    const Value image(std::make_shared<render::ExtImage>(region));
    auto blitText = std::make_shared<render::BlitText>("main", 100, 10);
    // Set so that localeId reads back as text.
    blitText->localeId = "#KEY";
    const Value text(blitText);
    const Value blitTextClass(&render::BlitText::staticClass());

    // owner only labels the trace; each of names is read on target and must have form.
    struct Case {
        const char* owner;
        Value target;
        std::vector<const char*> names;
        Form form;
    };
    // The Tile cases take map->grid[4][4], so a fresh GameMap must already hold a tile at column
    // 4, row 4.
    const std::vector<Case> cases = {
        {"Main", mainValue, {"logTrace", "feedCrashData", "render", "consoleTrace"}, Form::Function},
        {"Main", mainValue, {"log"}, Form::Text},
        {"Main", mainValue, {"logFile", "logToFile"}, Form::Bool},
        {"Main statics", mainClass, {"promises", "framePromises"}, Form::Array},
        {"Main statics", mainClass, {"gifs"}, Form::Object},
        {"Main statics", mainClass, {"args"}, Form::List},
        {"Controls", controls, {"mapping", "timeouts"}, Form::Object},
        {"LocaleImpl", locale, {"onLocaleChange"}, Form::Event},
        {"GameMap", Value(map), {"grid"}, Form::Array},
        {"Tile", Value(std::shared_ptr<objects::Tile>(map->grid[4][4])), {"types"}, Form::Object},
        {"Tile", Value(std::shared_ptr<objects::Tile>(map->grid[4][4])), {"objects"}, Form::List},
        {"ModularEntity", Value(entity), {"preRenderEv", "postRenderEv"}, Form::Event},
        {"ModularEntity", Value(entity), {"modules"}, Form::List},
        {"GridModule", grid, {"onGridPosEnter", "onGridPosExit", "onGridPosChange", "onContacted", "onContactEnd"},
         Form::Event},
        {"GridModule", grid, {"types"}, Form::List},
        {"SolidModule", solid, {"onSolidified", "onDesolidified"}, Form::Event},
        {"SolidModule", solid, {"types", "temporarySolid"}, Form::List},
        {"GravityModule", gravity, {"onFallBegin", "onFallEnd", "onGravityReverse"}, Form::Event},
        {"GravityModule", gravity, {"canStayOn", "canWalkOnFilters"}, Form::List},
        {"MoveableModule", movement, {"onMovementComplete", "onPostMovementComplete"}, Form::Event},
        {"MoveableModule", movement,
         {"canPassTroughTypes", "cantStayInsideTypes", "canMoveToFilters", "canStandInsideFilters", "triggered"},
         Form::List},
        {"InteractionModule", use, {"onUse", "onAltUse", "onAnyUse"}, Form::Event},
        {"InteractionVisualModule", prompt, {"initItem", "initGraphic", "initIcon"}, Form::Function},
        {"InteractionVisualModule", prompt, {"externalModules"}, Form::List},
        {"TextModule", textModule, {"smoothText"}, Form::Null},
        {"AnimationPlayer", player,
         {"onAnimationEnd", "onLoopEnd", "onAnyFrameStart", "onAnyFrameEnd", "onFrameChange"}, Form::Event},
        {"AnimationPlayer", player, {"onFrameStart", "onFrameEnd"}, Form::List},
        {"SizedGraphic", image, {"_rect", "_point"}, Form::Object},
        {"ExtImage", image, {"_clipRect", "_atlasClip"}, Form::Object},
        {"BlitText", text, {"localeId"}, Form::Text},
        {"BlitText", text, {"localeContext"}, Form::Null},
        {"BlitText", text, {"onTextChange"}, Form::Event},
        {"BlitText", text, {"textFormatted"}, Form::List},
        {"BlitText statics", blitTextClass, {"splitRules", "spacers"}, Form::Object},
    };
    // Each name is checked twice: has must report it, and get must give a value of the expected
    // form. On failure, the value's text is streamed so the wrong form shows in the output.
    for (const Case& c : cases) {
        for (const char* name : c.names) {
            SCOPED_TRACE(std::string(c.owner) + "." + name + " as " + formName(c.form));
            EXPECT_TRUE(FieldAccess::has(c.target, name));
            EXPECT_TRUE(hasForm(FieldAccess::get(c.target, name), c.form)) << FieldAccess::get(c.target, name).toText();
        }
    }
    // A name that does not exist reads as null, as before.
    EXPECT_TRUE(FieldAccess::get(grid, "noSuchMember").isNull());
    // Reading an unknown name gives null, but calling one throws Error, so scripts that call a
    // misspelt method fail loudly.
    EXPECT_THROW(FieldAccess::call(grid, "noSuchMember"), platform::core::Error);
}

// The values read by name are the objects' own: an event fires its listeners, a list changes the
// object's list, the work rectangle and the locale key write back.
TEST_F(MembersByNameTest, ValuesReadByNameActOnTheObject) {
    auto grid = std::make_shared<modules::base::GridModule>();
    int fired = 0;
    // The listener adds its first two arguments, so dispatch(2, 3) leaves fired at 5 only if the
    // listener added by name sits on the module's own event.
    const Value listener(std::make_shared<platform::core::Function>([&](std::span<const Value> a) {
        fired += a[0].toInt() + a[1].toInt();
        return Value();
    }));
    // add is called on the event value read by name, not on grid->onGridPosEnter directly.
    FieldAccess::call(FieldAccess::get(Value(grid), "onGridPosEnter"), "add", std::vector<Value>{listener});
    grid->onGridPosEnter.dispatch(2, 3);
    EXPECT_EQ(fired, 5);
    // Pushing through the value read by name must change grid->types, so that value works on the
    // module's own list: after the push the list is exactly {"box"}.
    FieldAccess::call(FieldAccess::get(Value(grid), "types"), "push", std::vector<Value>{Value("box")});
    EXPECT_EQ(grid->types, std::vector<std::string>{"box"});

    auto solid = std::make_shared<modules::base::SolidModule>();
    FieldAccess::call(FieldAccess::get(Value(solid), "types"), "push", std::vector<Value>{Value("door")});
    // SolidModule exposes its types through a method, and the list read by name still writes
    // through to it.
    EXPECT_EQ(solid->types(), std::vector<std::string>{"door"});

    auto region = std::make_shared<platform::engine::TextureRegion>(nullptr, platform::display::Rect{0, 0, 8, 8});
    auto image = std::make_shared<render::ExtImage>(region);
    // The rectangle is written as a plain object with x 1, y 2, width 3 and height 4; reading back
    // x and height checks that the fields land in _clipRect by name.
    FieldAccess::set(Value(image), "_clipRect", Value::object({{"x", 1}, {"y", 2}, {"width", 3}, {"height", 4}}));
    EXPECT_EQ(image->_clipRect.x, 1);
    EXPECT_EQ(image->_clipRect.height, 4);

    auto text = std::make_shared<render::BlitText>("main", 100, 10);
    // localeContext is optional: a text value sets it to "auto", and the null value below clears
    // it back to empty.
    FieldAccess::set(Value(text), "localeContext", Value("auto"));
    EXPECT_EQ(text->localeContext, std::optional<std::string>("auto"));
    FieldAccess::set(Value(text), "localeContext", Value());
    EXPECT_FALSE(text->localeContext.has_value());

    // Writing a new list to Main.args by name replaces the program arguments.
    FieldAccess::set(Value(&Main::staticClass()), "args", Value::array({Value("-log")}));
    // Main::args is static, so setting it on the class object replaces the program's argument
    // list, here with the single entry "-log".
    EXPECT_EQ(Main::args, std::vector<std::string>{"-log"});
}

}  // namespace
