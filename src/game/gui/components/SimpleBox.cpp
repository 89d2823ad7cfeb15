#include "game/gui/components/SimpleBox.hpp"

PM_REGISTER_CLASS(gui::components::SimpleBox, "gui.components.SimpleBox", platform::core::Object) {
    using T = gui::components::SimpleBox;
    c.constructor([](const platform::core::Arguments& a) {
        return std::make_shared<T>(a.get<double>(0, 0), a.get<double>(1, 0), a.get<double>(2, 0), a.get<double>(3, 0));
    });
    c.field("x", &T::x);
    c.field("y", &T::y);
    c.field("width", &T::width);
    c.field("height", &T::height);
}
