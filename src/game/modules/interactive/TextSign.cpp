/*
 * Registers TextSign under its own class name as a Scroll subclass, built with the default
 * constructor.
 */
#include "game/modules/interactive/TextSign.hpp"

PM_REGISTER_CLASS(modules::interactive::TextSign, "modules.interactive.TextSign", modules::interactive::Scroll) {
    using T = modules::interactive::TextSign;
    c.checkedWrites();
    c.constructor([](const platform::core::Arguments&) { return std::make_shared<T>(); });
}
