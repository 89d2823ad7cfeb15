#pragma once
// The window of the OpenGL benchmarks: one SDL window for the whole benchmark program, or null
// when there is no X display (the OpenGL benchmarks then skip).

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/app/AppHost.hpp"

namespace bench {

inline platform::app::AppHost* benchWindowHost(const std::string& title) {
    static std::unique_ptr<platform::app::AppHost> host = [&title] {
        if (std::getenv("DISPLAY") == nullptr) return std::unique_ptr<platform::app::AppHost>();
        ::setenv("SDL_VIDEODRIVER", "x11", 0);
        auto h = std::make_unique<platform::app::AppHost>();
        platform::app::AppConfig config;
        config.windows.front().title = title;
        h->create(config);
        return h;
    }();
    return host.get();
}

}  // namespace bench
