#include "game/scenes/DiaryMenu.hpp"

PM_REGISTER_CLASS(scenes::DiaryMenu, "scenes.DiaryMenu", platform::engine::EngineScene) {
    using T = scenes::DiaryMenu;
    c.constructor([](const platform::core::Arguments&) { return std::make_shared<T>(); });
}
