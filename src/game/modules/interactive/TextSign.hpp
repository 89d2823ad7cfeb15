#pragma once
// A sign with a text: a Scroll under another class name (its saved records and the component
// look-ups by class name tell the two apart).

#include "game/modules/interactive/Scroll.hpp"

namespace modules::interactive {

class TextSign : public Scroll {
    PM_CLASS(TextSign)
public:
    TextSign() = default;
};

}  // namespace modules::interactive
