#include "game/scenes/HintData.hpp"

PM_REGISTER_CLASS(scenes::HintData, "scenes.HintData", platform::core::Object) {
    using T = scenes::HintData;
    c.field("name", &T::name);
    c.field("desc", &T::desc);
}
