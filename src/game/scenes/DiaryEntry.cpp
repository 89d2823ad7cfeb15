/*
 * Exposes DiaryEntry to scripts: name and unlocked can be written; the icon, the picture and the
 * hit box are read-only; the pages are a list.
 */
#include "game/scenes/DiaryEntry.hpp"

PM_REGISTER_CLASS(scenes::DiaryEntry, "scenes.DiaryEntry", platform::core::Object) {
    using T = scenes::DiaryEntry;
    c.field("name", &T::name);
    c.field("unlocked", &T::unlocked);
    c.readonlyField("icon", &T::icon);
    c.readonlyField("display", &T::display);
    c.readonlyField("hitbox", &T::hitbox);
    c.list("text", &T::text);
}
