/*
 * Registers ArtefactInfo as "scenes.ArtefactInfo" so scripts can read and set its fields; the two
 * pictures, the preview and the cell are read-only, while item and the three pedestal pictures can
 * be replaced.
 */
#include "game/scenes/ArtefactInfo.hpp"

#include "game/render/ExtSprite.hpp"
#include "game/render/ExtStamp.hpp"

PM_REGISTER_CLASS(scenes::ArtefactInfo, "scenes.ArtefactInfo", platform::core::Object) {
    using T = scenes::ArtefactInfo;
    c.field("name", &T::name);
    c.field("asset", &T::asset);
    c.field("hidden", &T::hidden);
    c.field("x", &T::x);
    c.field("y", &T::y);
    c.field("display_x", &T::display_x);
    c.field("display_y", &T::display_y);
    c.field("obtained", &T::obtained);
    c.field("item", &T::item);
    c.readonlyField("shadow", &T::shadow);
    c.readonlyField("display", &T::display);
    c.readonlyField("preview", &T::preview);
    c.readonlyField("hitbox", &T::hitbox);
    c.field("inactive", &T::inactive);
    c.field("activate", &T::activate);
    c.field("done", &T::done);
}
