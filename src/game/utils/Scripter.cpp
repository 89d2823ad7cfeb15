#include "game/utils/Scripter.hpp"

#include "platform/core/TraceLog.hpp"
#include "platform/display/AssetAccess.hpp"

PM_REGISTER_CLASS(utils::Scripter, "utils.Scripter", platform::core::Object) {
    c.method("runScript", &utils::Scripter::runScript);
}

namespace utils {

Scripter::Scripter(const std::shared_ptr<platform::engine::EngineScene>& scene) : scene(scene) {}

std::string Scripter::scriptPath(const std::string& name) {
    return name.rfind("assets/", 0) == 0 ? name : "assets/scripts/" + name + ".lvs";
}

void Scripter::runScript(const std::string& name, const platform::core::Value& thisObject) {
    Call call{name, scriptPath(name), thisObject, false};
    call.found = platform::display::AssetAccess::instance().exists(call.path);
    if (call.found) PM_TRACE("Level scripts are not supported yet; not run: " + call.path);
    calls.push_back(std::move(call));
}

}  // namespace utils
