#pragma once
// A scripted input sequence for headless runs: which key, mouse or pad event happens in which
// frame. Text form, one event a line ("#" starts a comment):
//     <frame> keydown <code or key name>     e.g. "10 keydown RIGHT", "12 keyup 39"
//     <frame> keyup <code or key name>
//     <frame> mousemove <x> <y>              window pixels
//     <frame> mousedown <button> / mouseup <button>
//     <frame> paddown <button> / padup <button>   (first pad; connects it)
//     <frame> padaxis <axis> <value>

#include <string>
#include <string_view>
#include <vector>

namespace harness {

struct InputEvent {
    enum class Kind { KeyDown, KeyUp, MouseMove, MouseDown, MouseUp, PadDown, PadUp, PadAxis };
    int frame = 0;
    Kind kind = Kind::KeyDown;
    int a = 0;  // key code, button, axis or x
    int b = 0;  // y
    double value = 0;
};

class InputScript {
public:
    InputScript() = default;
    explicit InputScript(std::vector<InputEvent> events);
    /// Reads the text form; platform::core::Error naming the line on a bad line.
    static InputScript parse(std::string_view text);

    /// The events of one frame, in script order.
    std::vector<InputEvent> eventsAt(int frame) const;
    const std::vector<InputEvent>& events() const { return events_; }

private:
    std::vector<InputEvent> events_;
};

}  // namespace harness
