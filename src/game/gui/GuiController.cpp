#include "game/gui/GuiController.hpp"

PM_REGISTER_CLASS(gui::GuiController, "gui.GuiController", platform::core::Object) {
    using T = gui::GuiController;
    c.method("clear", &T::clear);
    c.method("update", &T::update);
    c.field("mouseMode", &T::mouseMode);
    c.field("canAutochangeMode", &T::canAutochangeMode);
    c.field("doUpdate", &T::doUpdate);
    c.staticField(
        "clicksound", [] { return platform::core::Value(T::clicksound); },
        [](const platform::core::Value& v) { T::clicksound = v.isBool() && v.asBool(); });
    c.staticField(
        "noSoundOnce", [] { return platform::core::Value(T::noSoundOnce); },
        [](const platform::core::Value& v) { T::noSoundOnce = v.isBool() && v.asBool(); });
}
