/*
 * Runs the controls screen, with a keyboard page whose rows rebind keys and a gamepad page that
 * only shows a picture. The constructor builds both pages once, and `onChanged` swaps which page's
 * entities and focusable buttons are on screen. Clicking a row makes it the `editing` action;
 * `update` then takes the first key released and stores it in `changes` as a pending key, and
 * `reread` shows it in the row. `begin` starts each opening with an empty `changes` map, and `end`
 * writes its keys into the input groups through `applyChanges`.
 */
#include "game/scenes/ControlsMenu.hpp"

#include "game/Controls.hpp"
#include "game/LocaleImpl.hpp"
#include "game/Main.hpp"
#include "game/Scenes.hpp"
#include "game/gui/GuiController.hpp"
#include "game/gui/GuiLinker.hpp"
#include "game/render/ExtStamp.hpp"
#include "game/scenes/OptionsMenu.hpp"
#include "game/scenes/SettingsRecord.hpp"
#include "game/utils/ImageUtil.hpp"
#include "platform/core/Error.hpp"
#include "platform/engine/EngineInput.hpp"
#include "platform/engine/EngineJoystick.hpp"
#include "platform/engine/KeyCodes.hpp"

// Registers the class so that `joystickMenu` and these three methods can be reached by name
// through the class registry.
PM_REGISTER_CLASS(scenes::ControlsMenu, "scenes.ControlsMenu", scenes::MenuScene) {
    using T = scenes::ControlsMenu;
    c.field("joystickMenu", &T::joystickMenu);
    c.method("getHotkeyValue", &T::getHotkeyValue);
    c.method("enableConstrols", &T::enableConstrols);
    c.method("onChanged", &T::onChanged);
}

namespace scenes {

using gui::GuiController;
using gui::components::ComposedButton;
using gui::components::ComposedToggleButton;
using platform::core::Value;
using platform::engine::EngineInput;
using platform::engine::KeyCodes;
using utils::ImageUtil;

namespace {

/// The first key of an input group; 0 for a group without keys.
int firstKey(const std::string& name) {
    // An action with no key gives 0, which `getHotkeyValue` passes to `KeyCodes::nameOfKey` as the
    // shown key.
    const std::vector<int> keys = EngineInput::keysOf(name);
    return keys.empty() ? 0 : keys.front();
}

// A centred "hooge" text as wide as a row and 10 pixels high; each row uses two of these, one idle
// and one tinted for hover.
std::shared_ptr<render::BlitText> rowText(double width) {
    auto text = std::make_shared<render::BlitText>("hooge", static_cast<int>(width), 10);
    text->align = render::Align::Center;
    return text;
}

/// The pad's back button went down this frame.
bool padBackPressed() {
    // Only the first pad is checked, and only while it is connected.
    const auto& pad = EngineInput::joystick(0);
    return pad.connected && pad.pressed(Controls::JOY_B);
}

}  // namespace

// The order here sets the layout: entries 0 to 8 fill the left column top to bottom, and entries 9
// to 17 fill the right one.
const std::array<ControlsMenu::Action, 18>& ControlsMenu::actions() {
    static const std::array<Action, 18> table = {{
        {"#KB_LEFT", "left"},
        {"#KB_RIGHT", "right"},
        {"#KB_UP", "up"},
        {"#KB_DOWN", "down"},
        {"#KB_JUMP", "jump"},
        {"#KB_FIRE", "fire"},
        {"#KB_RESET", "reset"},
        {"#KB_BACK", "back"},
        {"#KB_PAUSE", "pause"},
        {"#KB_GUI", "gui"},
        {"#KB_LT", "LT"},
        {"#KB_RT", "RT"},
        {"#KB_MAP", "map"},
        {"#KB_HINTS", "hints"},
        {"#KB_DIARY", "diary"},
        {"#KB_OPTIONS", "options"},
        {"#KB_ACHIEVEMENTS", "achievements"},
        {"#KB_ARTEFACTS", "artefacts"},
    }};
    return table;
}

ControlsMenu::ControlsMenu() {
    addGraphic(ImageUtil::stamp("assets/gui/pause_back.png"), BACKGROUND_LAYER);
    // The panel is drawn from the atlas's white picture, so the screen cannot be built without it.
    if (!ImageUtil::whiteReg) throw platform::core::Error("The controls screen needs the white picture of the atlas");
    auto panel = std::make_shared<render::ExtStamp>(ImageUtil::whiteReg, PANEL_X, PANEL_Y);
    panel->scaleX = PANEL_WIDTH;
    panel->scaleY = PANEL_HEIGHT;
    panel->set_color(PANEL_COLOR);
    addGraphic(panel, PANEL_LAYER);

    // The tab bar is one shared instance, which `onChanged` injects into this screen on each page
    // change.
    menuBar = gui::MenuBar::instance();

    // The page switch: the keyboard icon on the left, the gamepad icon on the right; the lit
    // icon names the page shown, the highlight frames the icon a click would act on.
    auto keyboardOn = ImageUtil::stamp("assets/gui/controls/keyboard_on.png", 0, 0);
    auto keyboardOff = ImageUtil::stamp("assets/gui/controls/keyboard_off.png", 0, 0);
    auto gamepadOn = ImageUtil::stamp("assets/gui/controls/gamepad_on.png", 38, 0);
    auto gamepadOff = ImageUtil::stamp("assets/gui/controls/gamepad_off.png", 38, 0);
    auto overKeyboard = ImageUtil::stamp("assets/gui/controls/hover.png", -2, 0);
    auto overGamepad = ImageUtil::stamp("assets/gui/controls/hover.png", 36, 0);
    using Set = ComposedButton::Set;
    // Each set lists the icons drawn for one state of the toggle, and the 68×15 rectangle at the
    // switch's point is its hit area.
    switchButton = std::make_shared<ComposedToggleButton>(
        Set{keyboardOn, gamepadOff}, Set{keyboardOn, gamepadOff, overKeyboard},
        Set{keyboardOff, gamepadOn, overKeyboard}, Set{keyboardOff, gamepadOn}, Set{keyboardOff, gamepadOn, overGamepad},
        Set{keyboardOn, gamepadOff, overGamepad}, platform::display::Rect{SWITCH_X, SWITCH_Y, 68, 15});
    switchButton->x = SWITCH_X;
    switchButton->y = SWITCH_Y;
    // `toggled` true shows the gamepad page and false the keyboard page.
    switchButton->onToggle.add([this](bool toggled) { onChanged(toggled); });
    // The switch sits in its own entity so that the visual lists of both pages can share it.
    auto switchEntity = std::make_shared<platform::engine::EngineEntity>(
        0, 0, std::make_shared<render::ExtGraphiclist>(render::ExtGraphiclist::GraphicArray{switchButton}));

    auto gamepadList = std::make_shared<render::ExtGraphiclist>();
    gamepadList->add(ImageUtil::stamp("assets/gui/controls/gamepad.png", 22, 61));
    gamepadList->add(label("#CONTROLS_FIRE", 0x68A941, 146, 58));
    gamepadList->add(label("#CONTROLS_HOLD_RESET", 0x1E8BD8, 146, 69));
    gamepadList->add(label("#CONTROLS_JUMP", 0xD83533, 146, 80));
    gamepadList->add(label("#CONTROLS_BACK", 0xFBC52A, 146, 90));
    gamepadList->add(label("#CONTROLS_PAUSE", 0x68A941, 146, 102));
    gamepadList->add(label("#CONTROLS_UI", 0x68A941, 146, 113));
    gamepadList->add(label("#CONTROLS_MOVEMENT", 0x68A941, 146, 124));
    auto gamepadEntity = std::make_shared<platform::engine::EngineEntity>(0, 0, gamepadList);

    auto keyboardList = std::make_shared<render::ExtGraphiclist>();
    auto keyboardEntity = std::make_shared<platform::engine::EngineEntity>(0, 0, keyboardList);

    // Both pages begin with the switch, in their visuals and in their focus lists; `makeHotkey`
    // then adds the keyboard rows to `keyboardButtons`.
    joystickVisuals = {switchEntity, gamepadEntity};
    joystickButtons = {switchButton->button};
    keyboardVisuals = {switchEntity, keyboardEntity};
    keyboardButtons = {switchButton->button};
    texts.clear();

    const auto& table = actions();
    // For example, n = 10 ("RT") becomes row 1 of the right column.
    for (std::size_t n = 0; n < table.size(); ++n) {
        const bool left = n < 9;
        makeHotkey(table[n].label, left, static_cast<int>(left ? n : n - 9), table[n].name, *keyboardList);
    }
    // After the rows' own bindings: the key markers are filled anew, then the texts re-read.
    LocaleImpl::onLocaleChange.add(platform::core::Callback<>::bind(this, &ControlsMenu::rereadAll));
}

ControlsMenu::~ControlsMenu() {
    // Removes the locale listener that the constructor added, so a locale change after this screen
    // is gone does not call into it.
    LocaleImpl::onLocaleChange.remove(platform::core::Callback<>::bind(this, &ControlsMenu::rereadAll));
}

std::shared_ptr<ComposedButton> ControlsMenu::makeHotkey(const std::string& text, bool left, int row,
                                                         const std::string& name, render::ExtGraphiclist& list) {
    // The left column starts at x 20 and the right at x 145; row r sits at y 51 + 10·r, so row 3
    // is at y 81.
    const platform::display::Rect rect{left ? 20.0 : 145.0, 51.0 + 10 * row, 90, 10};
    auto idle = rowText(rect.width);
    auto hover = rowText(rect.width);
    hover->set_color(HOVER_COLOR);
    // Both texts share one marker table, so one refresh serves the pair.
    hover->localeReplace = idle->localeReplace;
    // The key marker is set before the texts start listening to the locale, so the first layout
    // already shows the key.
    idle->localeReplace->set(KEY_MARKER, Value(getHotkeyValue(name)));
    idle->listenLocale(text);
    hover->listenLocale(text);
    texts.push_back(idle);
    texts.push_back(hover);
    // This is how `reread` later finds the input name of a row from its idle text.
    rowNames_.emplace_back(idle, name);

    auto button = std::make_shared<ComposedButton>(ComposedButton::Set{idle}, ComposedButton::Set{hover}, std::nullopt,
                                                   rect);
    button->x = rect.x;
    button->y = rect.y;
    // The click captures the action name and both texts by value, so the row stays editable for as
    // long as the button exists.
    button->onClick = [this, name, idle, hover] { editHotkey(name, idle, hover); };
    list.add(button);
    keyboardButtons.push_back(button->button);
    rows.push_back(button);
    return button;
}

std::shared_ptr<render::BlitText> ControlsMenu::label(const std::string& text, int color, int x, int y) {
    auto txt = std::make_shared<render::BlitText>("hooge", 0, 0, x, y);
    txt->set_color(color);
    txt->listenLocale(text);
    return txt;
}

void ControlsMenu::editHotkey(const std::string& name, const std::shared_ptr<render::BlitText>& idle,
                              const std::shared_ptr<render::BlitText>& hover) {
    // `editing` is set before the reread, so this row's marker turns into `WAITING_TEXT`. Turning
    // off `doUpdate` keeps the menus from acting on the key pressed for the binding.
    editing = name;
    editingIdle = idle;
    editingHover = hover;
    reread(idle, hover);
    if (GuiController::i) GuiController::i->doUpdate = false;
}

std::string ControlsMenu::getHotkeyValue(const std::string& name) const {
    // For example, "jump" bound to Z with X pending shows "Z[/color]-[color=0x68a941]X".
    if (editing && *editing == name) return WAITING_TEXT;
    std::string s = KeyCodes::nameOfKey(firstKey(name));
    if (changes->has(name))
        s += "[/color]-[color=0x68a941]" + KeyCodes::nameOfKey(changes->get(name).toInt());
    return s;
}

void ControlsMenu::enableConstrols() {
    if (GuiController::i) GuiController::i->doUpdate = true;
}

void ControlsMenu::onChanged(bool joystick) {
    // The other page's entities are removed only when the page really changes; a repeat call for
    // the same page keeps them.
    if (joystick != joystickMenu) {
        removeList(joystick ? keyboardVisuals : joystickVisuals);
        updateLists(false);
    }
    // The focus links are rebuilt between `begin` and `end`: first the tab bar, with the back
    // button leading to the settings screen, then the switch and the rows of the page shown.
    gui::GuiLinker::begin();
    if (GuiController::i) GuiController::i->deselectable = false;
    menuBar->inject(this);
    menuBar->injectAltBack(this, OptionsMenu::i);
    joystickMenu = joystick;
    addList(joystick ? joystickVisuals : keyboardVisuals);
    if (gui::GuiLinker::buttons)
        for (const auto& button : joystick ? joystickButtons : keyboardButtons) gui::GuiLinker::buttons->push_back(button);
    gui::GuiLinker::end();
    // After each page change the focus is on the switch.
    if (GuiController::i) GuiController::i->select(switchButton->button.get());
    updateLists(true);
}

void ControlsMenu::begin() {
    MenuScene::begin();
    // Opens on the page of the input device last used.
    onChanged(Controls::isUsingJoystick);
    // The switch shows the page that opened, so that its next click always turns the page.
    switchButton->set_toggled(joystickMenu);
    // Pending keys from the last opening were already applied by `end`, so each opening starts
    // empty.
    changes = std::make_shared<platform::core::TextKeyMap>();
    rereadAll();
}

void ControlsMenu::update() {
    // Only a key release ends the wait. If Escape or the action's current first key was released,
    // any pending key is dropped; any other first released key becomes the pending key.
    if (editing) {
        if (EngineInput::released(KeyCodes::Any)) {
            const auto& released = EngineInput::releasedKeys();
            const int k = released.empty() ? 0 : released.front();
            // Escape never becomes a binding, and the action's own key changes nothing.
            if (k == firstKey(*editing) || EngineInput::released(KeyCodes::Escape))
                finishEditing(std::nullopt);
            else
                finishEditing(k);
        } else if (padBackPressed()) {
            // The pad cannot choose a key; its back button cancels the wait, so that a player who
            // opened a row with the pad is not left in it.
            finishEditing(std::nullopt);
        }
    }
    // The scene's own step runs on every frame, whether or not a key is awaited.
    SceneWrapper::update();
}

void ControlsMenu::finishEditing(std::optional<int> key) {
    // Cancelling removes the action's pending key, so the row shows only its current key again.
    if (key)
        changes->set(*editing, Value(*key));
    else
        changes->remove(*editing);
    editing.reset();
    if (editingIdle) reread(editingIdle, editingHover);
    // Input is turned back on through `Main::next` instead of directly, so the menus stay off for
    // the rest of this frame.
    Main::next(Main::Callback::bind(this, &ControlsMenu::enableConstrols));
}

void ControlsMenu::end() {
    // Clearing the controller first stops it from keeping focus on buttons of a screen that has
    // ended.
    if (GuiController::i) GuiController::i->clear();
    platform::engine::EngineScene::end();
    // A wait cut short by a scene switch must not leave the menus deaf.
    if (editing) {
        editing.reset();
        if (editingIdle) reread(editingIdle, editingHover);
        enableConstrols();
    }
    applyChanges();
}

void ControlsMenu::applyChanges() {
    // If no key is pending, no input group is touched and the settings are not marked changed.
    if (changes->size() == 0) return;
    // `define` with a one-element list leaves each changed action bound to its new key only.
    for (const std::string& name : changes->keys()) EngineInput::define(name, {changes->get(name).toInt()});
    // The aggregate group answers to any bound key, the new ones included.
    SettingsRecord::updateMapping();
    SettingsRecord::changed();
}

void ControlsMenu::reread(const std::shared_ptr<render::BlitText>& idle,
                          const std::shared_ptr<render::BlitText>& hover) {
    // Only the idle text's marker is set; the hover text shares that table, so both show the same
    // key after `updateLocale`.
    for (const auto& [text, name] : rowNames_)
        if (text == idle) idle->localeReplace->set(KEY_MARKER, Value(getHotkeyValue(name)));
    idle->updateLocale();
    hover->updateLocale();
}

void ControlsMenu::rereadAll() {
    // `texts` holds an idle and a hover text for each row in turn, so they are read in pairs, two
    // steps at a time.
    for (std::size_t n = 0; n + 1 < texts.size(); n += 2) reread(texts[n], texts[n + 1]);
}

}  // namespace scenes
