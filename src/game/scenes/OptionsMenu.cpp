#include "game/scenes/OptionsMenu.hpp"

PM_REGISTER_CLASS(scenes::OptionsMenu, "scenes.OptionsMenu", platform::engine::EngineScene) {
    using T = scenes::OptionsMenu;
    c.staticField("zoomLevel", [] { return T::zoomLevel; }, [](const platform::core::Value& v) { T::zoomLevel = v.toInt(); });
    c.staticField("i", [] { return platform::core::ValueConvert<std::shared_ptr<T>>::to(T::i); });
    c.method("updateZoom", &T::updateZoom);
}
