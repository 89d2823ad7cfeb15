/*
 * Parses the line-based text form of an input script into InputEvents and keeps them ordered by
 * frame. Each line loses its comment, is split into words, and its verb decides which numeric
 * fields are read. Any malformed line throws an Error that names its one-based line number.
 */
#include "harness/InputScript.hpp"

#include <algorithm>

#include "platform/core/Error.hpp"
#include "platform/core/NumberText.hpp"
#include "platform/core/TextTools.hpp"
#include "platform/engine/KeyCodes.hpp"

namespace harness {

using platform::core::Error;
using platform::core::NumberText;
using platform::core::TextTools;

InputScript::InputScript(std::vector<InputEvent> events) : events_(std::move(events)) {
    // The stable sort keeps events of the same frame in the order of the script, which is the
    // order eventsAt returns them in.
    std::stable_sort(events_.begin(), events_.end(),
                     [](const InputEvent& x, const InputEvent& y) { return x.frame < y.frame; });
}

namespace {

// A number is used as the code directly; otherwise the uppercased word is compared with the name
// of each key code from 0 to 255, and the lowest match wins.
int keyCode(const std::string& word, int line) {
    if (auto n = NumberText::parseInt(word)) return *n;
    for (int code = 0; code < 256; ++code)
        if (platform::engine::KeyCodes::nameOfKey(code) == TextTools::toUpperAscii(word)) return code;
    throw Error("input script line " + std::to_string(line) + ": unknown key " + word);
}

// Reads word i as an int, throwing with the line number when the word is missing or not an
// integer.
int number(const std::vector<std::string>& words, std::size_t i, int line) {
    if (i >= words.size()) throw Error("input script line " + std::to_string(line) + ": missing number");
    auto n = NumberText::parseInt(words[i]);
    if (!n) throw Error("input script line " + std::to_string(line) + ": not a number: " + words[i]);
    return *n;
}

}  // namespace

InputScript InputScript::parse(std::string_view text) {
    std::vector<InputEvent> events;
    int lineNumber = 0;
    for (const std::string& raw : TextTools::split(text, "\n")) {
        ++lineNumber;
        // Everything from the first '#' on is dropped; blank lines are skipped but still counted,
        // so error line numbers match the text.
        std::string line = TextTools::trim(raw.substr(0, raw.find('#')));
        if (line.empty()) continue;
        std::vector<std::string> words;
        // Runs of spaces give empty words, which are skipped; only spaces separate words.
        for (const std::string& w : TextTools::split(line, " "))
            if (!w.empty()) words.push_back(w);
        if (words.size() < 2) throw Error("input script line " + std::to_string(lineNumber) + ": too short");
        InputEvent e;
        e.frame = number(words, 0, lineNumber);
        // Verbs are matched without regard to case, so "KeyDown" works too.
        const std::string verb = TextTools::toLowerAscii(words[1]);
        if (verb == "keydown" || verb == "keyup") {
            if (words.size() < 3) throw Error("input script line " + std::to_string(lineNumber) + ": missing key");
            e.kind = verb == "keydown" ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
            e.a = keyCode(words[2], lineNumber);
        } else if (verb == "mousemove") {
            e.kind = InputEvent::Kind::MouseMove;
            // mousemove needs both coordinates; a missing y throws "missing number".
            e.a = number(words, 2, lineNumber);
            e.b = number(words, 3, lineNumber);
        } else if (verb == "mousedown" || verb == "mouseup") {
            e.kind = verb == "mousedown" ? InputEvent::Kind::MouseDown : InputEvent::Kind::MouseUp;
            e.a = number(words, 2, lineNumber);
        } else if (verb == "paddown" || verb == "padup") {
            e.kind = verb == "paddown" ? InputEvent::Kind::PadDown : InputEvent::Kind::PadUp;
            e.a = number(words, 2, lineNumber);
        } else if (verb == "padaxis") {
            e.kind = InputEvent::Kind::PadAxis;
            e.a = number(words, 2, lineNumber);
            if (words.size() < 4) throw Error("input script line " + std::to_string(lineNumber) + ": missing value");
            e.value = NumberText::parseFloat(words[3]);
        } else {
            throw Error("input script line " + std::to_string(lineNumber) + ": unknown event " + words[1]);
        }
        // Words beyond those a verb reads are ignored, so "10 keyup 39 extra" parses as a plain
        // keyup.
        events.push_back(e);
    }
    return InputScript(std::move(events));
}

// Scans every event on each call and keeps those of the given frame in their sorted order.
std::vector<InputEvent> InputScript::eventsAt(int frame) const {
    std::vector<InputEvent> out;
    for (const InputEvent& e : events_)
        if (e.frame == frame) out.push_back(e);
    return out;
}

}  // namespace harness
