// The fields and operations that the other subsystems and the level scripts reach by name on the
// sound front end, the GUI, the saved game, the menus and the cutscenes: each is registered with
// its class under the class's full dotted name, with the kind of member callers expect.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/Progress.hpp"
#include "game/gui/GuiController.hpp"
#include "game/gui/GuiLinker.hpp"
#include "game/gui/components/ButtonComponent.hpp"
#include "game/modules/interactive/GateButton.hpp"
#include "game/modules/interactive/SpriteSwitcher.hpp"
#include "game/scenes/AchievementsMenu.hpp"
#include "game/utils/SaveState.hpp"
#include "game/utils/struct/Direction.hpp"
#include "platform/core/ClassInfo.hpp"
#include "platform/core/ClassRegistry.hpp"
#include "platform/core/EventValue.hpp"
#include "platform/core/FieldAccess.hpp"
#include "platform/core/Function.hpp"
#include "platform/core/ListValue.hpp"

namespace {

using platform::core::ClassRegistry;
using platform::core::MemberInfo;
using platform::core::StaticMemberInfo;

/// Field: a field or property of an instance (events and lists are read as properties);
/// Method: an instance method; Static: a static field; StaticMethod: a static operation.
enum class Kind { Field, Method, Static, StaticMethod };

// One row of the table below: the class's full dotted name as ClassRegistry::findClass takes it,
// the member's name, and the kind the registration must have. Both strings are literals, so a row
// can be copied freely and outlive any test.
struct Member {
    const char* cls;
    const char* name;
    Kind kind;
};

// Builds the failure text for a row. For example, {"gui.Dialog", "show", Kind::Method} gives
// "gui.Dialog.show (method)". The kinds array is indexed by the enum's underlying value, so its
// order must follow the declaration order of Kind.
std::string describe(const Member& m) {
    static const char* kinds[] = {"field", "method", "static field", "static operation"};
    return std::string(m.cls) + "." + m.name + " (" + kinds[static_cast<int>(m.kind)] + ")";
}

// Stateless parameterised suite: each Member row in the table becomes one case through
// INSTANTIATE_TEST_SUITE_P below.
class MembersByName : public ::testing::TestWithParam<Member> {};

// The class is looked up first. ASSERT_NE ends the case when it is missing, since every later
// lookup goes through info.
TEST_P(MembersByName, AreRegisteredWithTheirKind) {
    const Member& m = GetParam();
    const auto* info = ClassRegistry::findClass(m.cls);
    ASSERT_NE(info, nullptr) << "no class " << m.cls;
    switch (m.kind) {
        case Kind::Field: {
            // Instance members come from findMember. A Field row passes for any kind but Method,
            // so events and lists registered as properties still count as fields.
            const MemberInfo* member = info->findMember(m.name);
            ASSERT_NE(member, nullptr) << describe(m);
            // EXPECT_NE rather than a fixed kind, because plain fields, properties, events and
            // lists may each register under a different non-method kind.
            EXPECT_NE(member->kind, MemberInfo::Kind::Method) << describe(m);
            break;
        }
        case Kind::Method: {
            const MemberInfo* member = info->findMember(m.name);
            ASSERT_NE(member, nullptr) << describe(m);
            // A Method row needs exactly MemberInfo::Kind::Method, so a callback field that
            // happens to hold a function does not pass as a method.
            EXPECT_EQ(member->kind, MemberInfo::Kind::Method) << describe(m);
            break;
        }
        case Kind::Static:
        case Kind::StaticMethod: {
            // Both static rows use findStatic, a separate table from findMember, so a static
            // registered as an instance member fails here with a null result, and the reverse
            // fails in the branches above.
            const StaticMemberInfo* member = info->findStatic(m.name);
            ASSERT_NE(member, nullptr) << describe(m);
            // The expected static kind comes from the row: Kind::Static needs
            // StaticMemberInfo::Kind::Field, and Kind::StaticMethod needs
            // StaticMemberInfo::Kind::Method.
            EXPECT_EQ(member->kind, m.kind == Kind::Static ? StaticMemberInfo::Kind::Field : StaticMemberInfo::Kind::Method)
                << describe(m);
            break;
        }
    }
}

// clang-format off
const Member members[] = {
    // The sound front end.
    {"utils.SoundUtil", "music", Kind::Static}, {"utils.SoundUtil", "sfx", Kind::Static},
    {"utils.SoundUtil", "musicMuted", Kind::Static}, {"utils.SoundUtil", "sfxMuted", Kind::Static},
    {"utils.SoundUtil", "musicList", Kind::Static}, {"utils.SoundUtil", "ambients", Kind::Static}, {"utils.SoundUtil", "activeMusic", Kind::Static},
        {"utils.SoundUtil", "playMusic", Kind::StaticMethod}, {"utils.SoundUtil", "stopMusic", Kind::StaticMethod},
    {"utils.SoundUtil", "playOnce", Kind::StaticMethod}, {"utils.SoundUtil", "restoreMusic", Kind::StaticMethod},
    {"utils.SoundUtil", "muteMusic", Kind::StaticMethod}, {"utils.SoundUtil", "muteSfx", Kind::StaticMethod},
    {"utils.SoundUtil", "registerSfx", Kind::StaticMethod}, {"utils.SoundUtil", "playSfx", Kind::StaticMethod},
    {"utils.SoundUtil", "loopSfx", Kind::StaticMethod}, {"utils.SoundUtil", "stopSfx", Kind::StaticMethod},
    {"utils.SoundUtil", "cachedSfx", Kind::StaticMethod}, {"utils.SoundUtil", "addAmbient", Kind::StaticMethod},
    {"utils.SoundUtil", "clearAmbients", Kind::StaticMethod}, {"utils.SoundUtil", "update", Kind::StaticMethod},
    // The focus controller, the linker and the widgets.
    {"gui.GuiController", "i", Kind::Static}, {"gui.GuiController", "clicksound", Kind::Static},
    {"gui.GuiController", "noSoundOnce", Kind::Static},
    {"gui.GuiController", "mouseMode", Kind::Field}, {"gui.GuiController", "canAutochangeMode", Kind::Field},
    {"gui.GuiController", "doUpdate", Kind::Field}, {"gui.GuiController", "deselectable", Kind::Field},
        {"gui.GuiController", "clear", Kind::Method}, {"gui.GuiController", "update", Kind::Method},
    {"gui.GuiController", "select", Kind::Method}, {"gui.GuiController", "addLayer", Kind::Method},
    {"gui.GuiController", "removeLayer", Kind::Method}, {"gui.GuiController", "activateKeyboardMode", Kind::Method},
    {"gui.GuiController", "activate", Kind::StaticMethod}, {"gui.GuiController", "isActive", Kind::StaticMethod},
    {"gui.GuiLinker", "begin", Kind::StaticMethod}, {"gui.GuiLinker", "end", Kind::StaticMethod},
    {"gui.GuiLinker", "buttons", Kind::Static},
    {"gui.GuiController", "hover", Kind::Field}, {"gui.GuiController", "selectionVector", Kind::Field},
    {"gui.components.ButtonComponent", "onSelect", Kind::Field},
    {"gui.components.ButtonComponent", "onDeselect", Kind::Field},
    {"gui.components.ButtonComponent", "onReleaseOutside", Kind::Field},
    {"gui.components.ButtonComponent", "onRelease", Kind::Field},
    {"gui.components.ButtonComponent", "onPress", Kind::Field},
    {"gui.components.ButtonComponent", "onClick", Kind::Field},
    {"gui.components.ScrollList", "onSelect", Kind::Field}, {"gui.components.ScrollList", "hitboxList", Kind::Field},
    {"gui.components.ComposedToggleButton", "onToggle", Kind::Field},
    {"gui.Dialog", "texts", Kind::Field}, {"gui.Dialog", "onComplete", Kind::Field},
                        {"gui.components.ButtonComponent", "linkable", Kind::Field},
    {"gui.components.ButtonComponent", "linkFrom", Kind::Field},
                {"gui.GameGui", "guiMode", Kind::Field}, {"gui.GameGui", "noticeEnt", Kind::Field},
    {"gui.GameGui", "setMode", Kind::Method}, {"gui.GameGui", "useNotice", Kind::Method},
    {"gui.GameGui", "updateUI", Kind::Method}, {"gui.GameGui", "showNotice", Kind::Method},
    {"gui.GameGui", "onRestartClick", Kind::Method}, {"gui.GameGui", "onMapClick", Kind::Method},
    {"gui.Dialog", "shown", Kind::Field}, {"gui.Dialog", "busy", Kind::Field}, {"gui.Dialog", "accepted", Kind::Field},
    {"gui.Dialog", "dialogSound", Kind::Field},     {"gui.Dialog", "update", Kind::Method}, {"gui.Dialog", "show", Kind::Method},
    {"gui.Dialog", "showAccept", Kind::Method}, {"gui.Dialog", "hide", Kind::Method},
    {"gui.Dialog", "setVoices", Kind::Method}, {"gui.Dialog", "setDiary", Kind::Method},
    {"gui.Dialog", "setLocaleKeys", Kind::Method},
    {"gui.MainMenu", "shown", Kind::Field}, {"gui.MainMenu", "show", Kind::Method},
    {"gui.MainMenu", "hide", Kind::Method},
    {"gui.NewGameConfirmation", "shown", Kind::Static}, {"gui.NewGameConfirmation", "hide", Kind::StaticMethod},
    {"gui.shared.Button", "setHint", Kind::Method}, {"gui.shared.Button", "button", Kind::Field},
    {"gui.shared.Button", "hotkey", Kind::Field},
    {"gui.shared.TextButton", "remove", Kind::Method},
    {"gui.MenuBar", "inject", Kind::Method},     {"gui.MenuBar", "onMapClick", Kind::Method},
    {"utils.GuiUtil", "backButton", Kind::StaticMethod}, {"utils.GuiUtil", "altBack", Kind::StaticMethod},
    // The saved game.
    {"Progress", "artefacts", Kind::Static}, {"Progress", "memo", Kind::Static},
    {"Progress", "hasJump", Kind::Static}, {"Progress", "inventory", Kind::Static},
    {"Progress", "save", Kind::StaticMethod}, {"Progress", "load", Kind::StaticMethod},
    {"SaveManager", "so", Kind::Static}, {"SaveManager", "localStates", Kind::Static},
    {"SaveManager", "globalStates", Kind::Static}, {"SaveManager", "loadSequence", Kind::Static},
    {"SaveManager", "save", Kind::StaticMethod}, {"SaveManager", "load", Kind::StaticMethod},
    {"SaveManager", "loadSettings", Kind::StaticMethod}, {"SaveManager", "bootGame", Kind::StaticMethod},
    {"SaveManager", "resetProgress", Kind::StaticMethod}, {"SaveManager", "showIntro", Kind::StaticMethod},
    {"utils.integrations.IntegrationSteam", "init", Kind::StaticMethod},
    {"utils.integrations.IntegrationSteam", "hasAchievement", Kind::StaticMethod},
    {"utils.integrations.IntegrationSteam", "unlockAchievement", Kind::StaticMethod},
    {"utils.integrations.IntegrationSteam", "progressAchievement", Kind::StaticMethod},
    {"utils.CustomSharedObject", "getLocal", Kind::StaticMethod}, {"utils.CustomSharedObject", "getData", Kind::Method},
    {"utils.CustomSharedObject", "data", Kind::Field}, {"utils.CustomSharedObject", "flush", Kind::Method},
    {"utils.SaveState", "isGlobal", Kind::Field}, {"utils.SaveState", "stateName", Kind::Field},
    {"utils.SaveState", "save", Kind::Method}, {"utils.SaveState", "load", Kind::Method},
    {"utils.InventoryManager", "coins", Kind::Field}, {"utils.InventoryManager", "crystalls", Kind::Field},
    {"utils.InventoryManager", "freeSlots", Kind::Field}, {"utils.InventoryManager", "addItem", Kind::Method},
    {"utils.InventoryManager", "useItem", Kind::Method}, {"utils.InventoryManager", "hasItem", Kind::Method},
    {"utils.InventoryManager", "itemCount", Kind::Method}, {"utils.InventoryManager", "checkCoinAdd", Kind::Method},
    // The menus and their records.
    {"scenes.OptionsMenu", "zoomLevel", Kind::Static}, {"scenes.OptionsMenu", "minimalUI", Kind::Static},
    {"scenes.OptionsMenu", "i", Kind::Static}, {"scenes.OptionsMenu", "updateZoom", Kind::Method},
    {"scenes.OptionsMenu", "save", Kind::StaticMethod}, {"scenes.OptionsMenu", "loadSettings", Kind::StaticMethod},
    {"scenes.OptionsMenu", "defaultSettings", Kind::StaticMethod},
    {"scenes.OptionsMenu", "updateMapping", Kind::StaticMethod},
    {"scenes.AchievementsMenu", "unlock", Kind::StaticMethod}, {"scenes.AchievementsMenu", "data", Kind::Static},
    {"scenes.AchievementsMenu", "progress", Kind::StaticMethod},
    {"scenes.Achievement", "id", Kind::Field}, {"scenes.Achievement", "achieved", Kind::Field},
    {"scenes.DiaryMenu", "unlockDiary", Kind::StaticMethod}, {"scenes.DiaryMenu", "diary", Kind::Static},
    {"scenes.DiaryEntry", "text", Kind::Field},
    {"scenes.DiaryMenu", "unlockDiaryExt", Kind::StaticMethod}, {"scenes.DiaryMenu", "unlocked", Kind::StaticMethod},
    {"scenes.DiaryEntry", "icon", Kind::Field}, {"scenes.DiaryEntry", "display", Kind::Field},
    {"scenes.DiaryEntry", "hitbox", Kind::Field},
    {"scenes.ArtefactInfo", "name", Kind::Field}, {"scenes.ArtefactInfo", "item", Kind::Field},
    {"scenes.ArtefactInfo", "display", Kind::Field}, {"scenes.ArtefactInfo", "shadow", Kind::Field},
    {"scenes.ArtefactInfo", "asset", Kind::Field}, {"scenes.ArtefactInfo", "display_x", Kind::Field},
    {"scenes.ArtefactInfo", "display_y", Kind::Field}, {"scenes.ArtefactInfo", "inactive", Kind::Field},
    {"scenes.ArtefactInfo", "activate", Kind::Field}, {"scenes.ArtefactInfo", "done", Kind::Field},
    {"scenes.ArtefactInfo", "obtained", Kind::Field},
    {"scenes.HintData", "image", Kind::Field}, {"scenes.HintData", "hitbox", Kind::Field},
    // The cutscenes and tweens.
    {"scenes.CutsceneMenu", "backScene", Kind::Field}, {"scenes.CutsceneMenu", "doneCallback", Kind::Field},     {"scenes.CutsceneMenu", "loadScript", Kind::Method}, {"scenes.CutsceneMenu", "next", Kind::Method},
    {"scenes.EndingScene", "i", Kind::Static},
    {"scenes.introScenes.MapCutscene", "hidden", Kind::Field},
    {"scenes.introScenes.MapCutscene", "next", Kind::Method}, {"scenes.introScenes.MapCutscene", "fast", Kind::Method},
    {"scenes.motions.AlphaTween", "tween", Kind::Method}, {"scenes.motions.AlphaTween", "reverse", Kind::Method},
    {"scenes.motions.AlphaTween", "autoVisible", Kind::Field}, {"scenes.motions.AlphaTween", "from", Kind::Field},
    {"scenes.motions.AlphaTween", "active", Kind::Field}, {"scenes.motions.AlphaTween", "percent", Kind::Field},
    {"scenes.motions.PositionTween", "target", Kind::Field},
    {"scenes.motions.PositionTween", "setMotion", Kind::Method},
    {"scenes.motions.PositionTween", "percent", Kind::Field},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Subsystems7To11, MembersByName, ::testing::ValuesIn(members), [](const auto& info) {
    // Case name is the last segment of the class plus the member. For example,
    // "gui.components.ButtonComponent" and "onClick" give "ButtonComponent_onClick". For an
    // undotted class such as "Progress", rfind returns npos, and npos + 1 wraps to 0, so the whole
    // name is kept. Names must stay unique within the suite, so two classes with the same last
    // segment and a shared member name would collide.
    return std::string(info.param.cls).substr(std::string(info.param.cls).rfind('.') + 1) + "_" + info.param.name;
});

using platform::core::EventValue;
using platform::core::FieldAccess;
using platform::core::ListValue;
using platform::core::Value;

// Wraps the class info found by name in a Value, which FieldAccess then treats as the target for
// reading and writing that class's statics.
Value classValue(const char* name) { return Value(ClassRegistry::findClass(name)); }

/// A script function that counts its calls.
Value counter(int& calls) {
    // The lambda captures calls by reference, so the int must outlive every dispatch that can
    // reach the listener. Each call ignores its arguments, adds one and returns an empty Value.
    return Value(std::make_shared<platform::core::Function>([&calls](std::span<const Value>) {
        ++calls;
        return Value();
    }));
}

// Checks that the value read by name is an event before adding the listener, printing its text
// form if not. ASSERT_NE here only returns from this helper, so the calling test carries on after
// a failure.
void listen(const Value& event, const Value& listener) {
    auto e = event.as<EventValue>();
    ASSERT_NE(e, nullptr) << event.toText();
    e->add(listener, false, 0);
}

// Events read by name take listeners that the objects' own dispatches reach, statics included;
// lists read by name are the objects' own lists; callbacks written by name run as the program
// calls them and read back as the same function.
TEST(MembersByNameValues, ActOnTheObjects) {
    // Shared so the same button can be wrapped in a Value for by-name access and also driven
    // directly through press and click.
    auto button = std::make_shared<gui::components::ButtonComponent>();
    int presses = 0, clicks = 0;
    // Listeners are added to the events read by name, while the dispatches come from the button's
    // own press and click. A count of exactly 1 each shows the by-name event is the one the object
    // fires.
    listen(FieldAccess::get(Value(button), "onPress"), counter(presses));
    listen(FieldAccess::get(Value(button), "onClick"), counter(clicks));
    button->press();
    button->click();
    EXPECT_EQ(presses, 1);
    // Each count is 1, not 2, so press does not also raise onClick and click does not also raise
    // onPress.
    EXPECT_EQ(clicks, 1);

    int stateUpdates = 0, switches = 0;
    // A static event read from the class Value. The dispatch below goes straight through the C++
    // static, so one call shows both paths reach the same event.
    const Value onStateUpdate = FieldAccess::get(classValue("modules.interactive.GateButton"), "onStateUpdate");
    const Value stateListener = counter(stateUpdates);
    listen(onStateUpdate, stateListener);
    modules::interactive::GateButton::onStateUpdate.dispatch(true);
    EXPECT_EQ(stateUpdates, 1);
    // The listener is taken off again, so the static event keeps nothing from this test. Expecting
    // true checks that the stored listener matches the Value it was added as.
    EXPECT_TRUE(onStateUpdate.as<EventValue>()->remove(stateListener));
    const Value switchListener = counter(switches);
    listen(FieldAccess::get(classValue("modules.interactive.SpriteSwitcher"), "onSwitch"), switchListener);
    // onSwitch is reached through a function call rather than a static field, yet the listener
    // added by name still hears the dispatch.
    modules::interactive::SpriteSwitcher::onSwitch().dispatch();
    EXPECT_EQ(switches, 1);
    // Removing from the C++ side needs the listener converted to the native Callback type. True
    // shows the converted callback matches the one added by name.
    EXPECT_TRUE(modules::interactive::SpriteSwitcher::onSwitch().remove(
        platform::core::ValueConvert<platform::core::Callback<>>::from(switchListener)));

    // memo by name is a ListValue over Progress::memo itself, so edits through it must show up in
    // the static vector.
    const auto memo = FieldAccess::get(classValue("Progress"), "memo").as<ListValue>();
    ASSERT_NE(memo, nullptr);
    // Copy of the static list, restored at the end of the block because memo is state shared with
    // other tests.
    const auto memoBefore = Progress::memo;
    // Inserting at length() appends, so the new text must become back() of the C++ vector.
    memo->insert(memo->length(), Value("seen_by_script"));
    EXPECT_EQ(Progress::memo.back(), "seen_by_script");
    Progress::memo = memoBefore;

    // Here the order is reversed: the C++ vector grows first, and the by-name list must show the
    // new last element as the same shared_ptr. pop_back then undoes the change to the static list.
    auto achievement = std::make_shared<scenes::Achievement>("ID");
    scenes::AchievementsMenu::data.push_back(achievement);
    const auto data = FieldAccess::get(classValue("scenes.AchievementsMenu"), "data").as<ListValue>();
    ASSERT_NE(data, nullptr);
    // length() - 1 indexes the element just pushed. The comparison is of pointers, so it checks
    // identity, not equal contents.
    EXPECT_EQ(data->get(data->length() - 1).as<scenes::Achievement>(), achievement);
    scenes::AchievementsMenu::data.pop_back();

    // The linker's list exists only while a screen is being linked.
    const Value linker = classValue("gui.GuiLinker");
    // Made as a shared_ptr so it can be wrapped as an Object Value further down. The reference is
    // for writing fields directly.
    auto controllerObject = std::make_shared<gui::GuiController>();
    gui::GuiController& controller = *controllerObject;
    // Before begin the linker has no list, so reading buttons by name gives null rather than an
    // empty list.
    EXPECT_TRUE(FieldAccess::get(linker, "buttons").isNull());
    gui::GuiLinker::begin();
    const auto buttons = FieldAccess::get(linker, "buttons").as<ListValue>();
    ASSERT_NE(buttons, nullptr);
    // Inserting at 0 into the fresh, empty list makes the button the only entry, which is then
    // read back through the C++ pointer GuiLinker::buttons.
    buttons->insert(0, Value(button));
    // ASSERT_EQ stops here on a wrong size, so front() below is only read from a list with exactly
    // one entry.
    ASSERT_EQ(gui::GuiLinker::buttons->size(), 1u);
    EXPECT_EQ(gui::GuiLinker::buttons->front(), button);
    gui::GuiLinker::end();
    EXPECT_TRUE(FieldAccess::get(linker, "buttons").isNull());
    // buttons still holds the ListValue taken during linking. After end, using it must throw
    // platform::core::Error rather than reach the list that was dropped.
    EXPECT_THROW(buttons->length(), platform::core::Error) << "the list of a linked screen is gone";

    // The focus by name is the focused component, and the direction of a keyboard move its enum value.
    const Value controllerValue(std::static_pointer_cast<platform::core::Object>(controllerObject));
    // hover is a raw pointer on the C++ side, yet by name it reads back as the same shared
    // ButtonComponent. It is reset to nullptr so the controller stops pointing at the button after
    // this check.
    EXPECT_TRUE(FieldAccess::get(controllerValue, "hover").isNull());
    controller.hover = button.get();
    EXPECT_EQ(FieldAccess::get(controllerValue, "hover").as<gui::components::ButtonComponent>(), button);
    controller.hover = nullptr;
    // selectionVector is an optional Direction. Empty reads as null, and a set value reads as its
    // enum text.
    EXPECT_TRUE(FieldAccess::get(controllerValue, "selectionVector").isNull());
    controller.selectionVector = utils::structs::Direction::Down;
    EXPECT_EQ(FieldAccess::get(controllerValue, "selectionVector").toText(), "Direction.Down");
    // Writing a null Value by name empties the optional rather than storing a default direction.
    FieldAccess::set(controllerValue, "selectionVector", Value());
    EXPECT_FALSE(controller.selectionVector.has_value());

    // stateName is an optional string. Writing a string sets it, and writing a null Value resets
    // it to empty rather than storing an empty string.
    auto state = std::make_shared<utils::SaveState>();
    FieldAccess::set(Value(state), "stateName", Value("door_3"));
    EXPECT_EQ(state->stateName, std::optional<std::string>("door_3"));
    FieldAccess::set(Value(state), "stateName", Value());
    EXPECT_FALSE(state->stateName.has_value());
}

}  // namespace
