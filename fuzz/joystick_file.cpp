// The pad settings "joystick.sav" on arbitrary text: whatever the text, the pad buttons stay
// button numbers from 0 to the largest allowed and the repeat time a finite number of seconds
// in range; nothing is raised. Any exception, a crash or a hang is a finding.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/Controls.hpp"
#include "game/JoystickFile.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Controls::LT = 4;
    Controls::JOY_A = 0;
    Controls::AXIS_TIMEOUT = 0.3;
    JoystickFile::apply(std::string(reinterpret_cast<const char*>(data), size));
    for (const int button : {Controls::LT, Controls::RT, Controls::JOY_A, Controls::JOY_B, Controls::JOY_X, Controls::JOY_Y})
        if (button < 0 || button > JoystickFile::MAX_BUTTON) std::abort();
    if (!std::isfinite(Controls::AXIS_TIMEOUT) || Controls::AXIS_TIMEOUT < 0 ||
        Controls::AXIS_TIMEOUT > JoystickFile::MAX_AXIS_TIMEOUT)
        std::abort();
    return 0;
}
