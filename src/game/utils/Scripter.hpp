#pragma once
// The level-script host: runs the level scripts of a room on a scene.
// Minimal: the level-script language is not here yet. runScript resolves the script's asset and
// records every call in `calls`; it runs nothing (a script that exists is traced as not run).

#include <memory>
#include <string>
#include <vector>

#include "platform/core/ClassBuilder.hpp"
#include "platform/engine/EngineScene.hpp"

namespace utils {

class Scripter : public platform::core::Object {
    PM_CLASS(Scripter)
public:
    /// One call of runScript.
    struct Call {
        std::string name;
        /// The script's asset path.
        std::string path;
        platform::core::Value thisObject;
        /// The asset exists.
        bool found = false;
    };

    /// A host whose scripts act on the scene (not owned).
    explicit Scripter(const std::shared_ptr<platform::engine::EngineScene>& scene);

    /// Runs the level script of that name with `this` set to thisObject. The name is an asset
    /// path when it begins with "assets/", else the file "assets/scripts/" + name + ".lvs"; a name
    /// without such an asset does nothing.
    void runScript(const std::string& name, const platform::core::Value& thisObject);

    /// The asset path of a script name.
    static std::string scriptPath(const std::string& name);

    std::weak_ptr<platform::engine::EngineScene> scene;
    std::vector<Call> calls;
};

}  // namespace utils
