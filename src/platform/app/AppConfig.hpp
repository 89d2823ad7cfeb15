#pragma once
// The application configuration: what the program is, its frame rate and its windows (the
// first is the program window).

#include <string>
#include <vector>

#include "platform/app/WindowConfig.hpp"

namespace platform::app {

struct AppConfig {
    std::string build;
    std::string company;
    std::string file;
    int fps = 60;
    std::string name;
    std::string orientation;
    std::string packageName;
    std::string version;
    std::vector<WindowConfig> windows{WindowConfig{}};
};

}  // namespace platform::app
