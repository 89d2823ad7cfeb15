#pragma once
// An invisible rectangular hit box that menus make selectable.
// Minimal: only the rectangle; focus, press and the selectable events come with the menu
// controls.

#include "platform/core/ClassBuilder.hpp"

namespace gui::components {

class SimpleBox : public platform::core::Object {
    PM_CLASS(SimpleBox)
public:
    SimpleBox(double x = 0, double y = 0, double width = 0, double height = 0)
        : x(x), y(y), width(width), height(height) {}

    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

}  // namespace gui::components
