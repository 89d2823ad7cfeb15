/*
 * Checks the tables that turn SDL keyboard keys and controller buttons into the program's own
 * numeric codes. Each test walks a list of cases, comparing the converter's result with the
 * expected number. EXPECT_EQ is used so that one wrong entry is reported by name without stopping
 * the remaining cases.
 */
#include <gtest/gtest.h>

#include "platform/app/VirtualKeys.hpp"

using platform::app::VirtualKeys;

// fromKey takes both the keycode and the scancode, and the scancode can decide: SDLK_LEFT arriving
// with SDL_SCANCODE_KP_4 still gives 100, the same as SDLK_KP_4. Left and right modifiers fold
// into one code each (16, 17, 18). Letters and digits land on their uppercase ASCII values, for
// example 'A' 65 and '9' 57. A key with no mapping, such as mute, gives 0.
TEST(VirtualKeys, KeysBecomeVirtualKeyCodes) {
    struct Case {
        SDL_Keycode key;
        SDL_Scancode scancode;
        int code;
    };
    const Case cases[] = {
        {SDLK_RETURN, SDL_SCANCODE_RETURN, 13},  {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},  {SDLK_SPACE, SDL_SCANCODE_SPACE, 32},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, 37},      {SDLK_UP, SDL_SCANCODE_UP, 38},
        {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39},    {SDLK_DOWN, SDL_SCANCODE_DOWN, 40},
        {SDLK_a, SDL_SCANCODE_A, 65},            {SDLK_z, SDL_SCANCODE_Z, 90},
        {SDLK_0, SDL_SCANCODE_0, 48},            {SDLK_9, SDL_SCANCODE_9, 57},
        {SDLK_F1, SDL_SCANCODE_F1, 112},         {SDLK_F12, SDL_SCANCODE_F12, 123},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 16},  {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 16},
        {SDLK_LCTRL, SDL_SCANCODE_LCTRL, 17},    {SDLK_RCTRL, SDL_SCANCODE_RCTRL, 17},
        {SDLK_LALT, SDL_SCANCODE_LALT, 18},      {SDLK_RALT, SDL_SCANCODE_RALT, 18},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8}, {SDLK_TAB, SDL_SCANCODE_TAB, 9},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, 46},  {SDLK_KP_0, SDL_SCANCODE_KP_0, 96},
        // With Num Lock off the pad keys arrive as movement keys; they keep their pad codes.
        {SDLK_KP_4, SDL_SCANCODE_KP_4, 100},     {SDLK_LEFT, SDL_SCANCODE_KP_4, 100},
        {SDLK_MINUS, SDL_SCANCODE_MINUS, 189},   {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, 222},
        {SDLK_MUTE, SDL_SCANCODE_MUTE, 0},
    };
    // The streamed key name labels whichever case fails.
    for (const Case& c : cases) EXPECT_EQ(VirtualKeys::fromKey(c.key, c.scancode), c.code) << SDL_GetKeyName(c.key);
}

// Face buttons, shoulders, back and start are expected as 0 to 7. D-pad buttons and
// SDL_CONTROLLER_BUTTON_INVALID both give -1, so the d-pad never gets a button number.
TEST(VirtualKeys, PadButtonsUseTheXInputNumbers) {
    const std::pair<int, int> cases[] = {
        {SDL_CONTROLLER_BUTTON_A, 0},          {SDL_CONTROLLER_BUTTON_B, 1},
        {SDL_CONTROLLER_BUTTON_X, 2},          {SDL_CONTROLLER_BUTTON_Y, 3},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 4}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 5},
        {SDL_CONTROLLER_BUTTON_BACK, 6},       {SDL_CONTROLLER_BUTTON_START, 7},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, -1},   {SDL_CONTROLLER_BUTTON_INVALID, -1},
    };
    // On failure the raw SDL button number is printed to identify the case.
    for (const auto& [button, number] : cases) EXPECT_EQ(VirtualKeys::fromControllerButton(button), number) << button;
}
