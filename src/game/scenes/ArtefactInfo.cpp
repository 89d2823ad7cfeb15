#include "game/scenes/ArtefactInfo.hpp"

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
}
