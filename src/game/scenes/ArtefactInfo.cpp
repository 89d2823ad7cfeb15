#include "game/scenes/ArtefactInfo.hpp"

PM_REGISTER_CLASS(scenes::ArtefactInfo, "scenes.ArtefactInfo", platform::core::Object) {
    using T = scenes::ArtefactInfo;
    c.field("name", &T::name);
    c.field("obtained", &T::obtained);
}
