#include "game/scenes/MapNode.hpp"

PM_REGISTER_CLASS(scenes::MapNode, "scenes.MapNode", platform::core::Object) {
    using T = scenes::MapNode;
    c.constructor([](const platform::core::Arguments& a) { return std::make_shared<T>(a.get<std::string>(0)); });
    c.readonlyField("name", &T::name);
}
